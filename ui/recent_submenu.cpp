#include "ui/recent_submenu.h"

#include "ui/dialog_window.h"
#include "ui/path_text.h"

namespace {

// "&Recent" is item 5 of the File menu (separators count).
constexpr int kFileMenu = 0;
constexpr int kRecentPosition = 5;

} // namespace

RecentSubmenu::RecentSubmenu(DialogWindow &window)
    : window_(window)
    , menu_(window.subMenu({kFileMenu, kRecentPosition}))
{
}

void RecentSubmenu::InsertItem(int position, int command, std::string_view text)
{
    window_.insertMenuItem(menu_, position, command, PathToText(text));
}

void RecentSubmenu::SetItemText(int command, std::string_view text)
{
    window_.setMenuItemText(command, PathToText(text));
}

void RecentSubmenu::DeleteItem(int command)
{
    window_.removeMenuItem(command);
}
