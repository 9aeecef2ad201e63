#include "resources/menu_templates.h"

#include <array>

namespace {

constexpr MenuItemTemplate Item(int depth, std::string_view text, int command, unsigned flags,
                                std::string_view shortcut)
{
    MenuItemTemplate item;
    item.depth = depth;
    item.text = text;
    item.command = command;
    item.flags = flags;
    item.shortcut = shortcut;
    return item;
}

constexpr MenuItemTemplate Popup(int depth, std::string_view text)
{
    return Item(depth, text, 0, kMenuPopup, {});
}

constexpr MenuItemTemplate Separator(int depth)
{
    return Item(depth, {}, 0, kMenuSeparator, {});
}

constexpr MenuItemTemplate Command(int depth, std::string_view text, int command,
                                   unsigned flags = 0, std::string_view shortcut = {})
{
    return Item(depth, text, command, flags, shortcut);
}

constexpr std::array kMainMenuItems{
    Popup(0, "&File"),
    Command(1, "&Open", 40006, 0, "Ctrl+O"),
    Separator(1),
    Command(1, "&Save", 40007, kMenuGrayed, "Ctrl+S"),
    Command(1, "S&ave As", 40008, kMenuGrayed, "Ctrl+Shift+S"),
    Separator(1),
    Popup(1, "&Recent"),
    Command(2, "Recent", 40026, kMenuGrayed),
    Separator(1),
    Command(1, "E&xit", 2, 0, "Ctrl+Q"),
    Command(0, "&Config", 40023),
    Popup(0, "A&ffect All"),
    Command(1, "&Heal all", 40029),
    Command(1, "&Prepare to Level", 40030),
    Command(1, "&Fix all equipment", 40031),
    Separator(1),
    Command(1, "&All of the above", 40032),
    Command(0, "&SWITCH", 40027),
    Command(0, "&About", 40010),
};

constexpr MenuTemplate MainMenu()
{
    MenuTemplate menu;
    menu.id = kMainMenuTemplate;
    menu.items = kMainMenuItems;
    return menu;
}

constexpr MenuTemplate kMainMenu = MainMenu();

} // namespace

const MenuTemplate *FindMenuTemplate(int id)
{
    return id == kMainMenu.id ? &kMainMenu : nullptr;
}
