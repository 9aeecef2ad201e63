#include "ui/recent_submenu.h"

#include "ui/dialog_window.h"
#include "ui/path_text.h"

namespace tavrel {

namespace {

// "&Recent" is item 7 of the File menu (separators count).
constexpr int kFileMenu = 0;
constexpr int kRecentPosition = 7;

// The path, shown whole: a '&' would otherwise mark a shortcut letter.
QString ItemText(std::string_view path)
{
    return PathToText(path).replace(u'&', QStringLiteral("&&"));
}

} // namespace

RecentSubmenu::RecentSubmenu(DialogWindow &window)
    : window_(window)
    , menu_(window.subMenu({kFileMenu, kRecentPosition}))
{
}

void RecentSubmenu::InsertItem(int position, int command, std::string_view text)
{
    window_.insertMenuItem(menu_, position, command, ItemText(text));
}

void RecentSubmenu::SetItemText(int command, std::string_view text)
{
    window_.setMenuItemText(command, ItemText(text));
}

void RecentSubmenu::DeleteItem(int command)
{
    window_.removeMenuItem(command);
}

} // namespace tavrel
