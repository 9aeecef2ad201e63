/*
 * Builds the main menu bar as a compile-time table and hands it out by identifier. Item fills
 * every field, and Popup, Separator and Command wrap it with fixed flags, a zero command or no
 * shortcut as each kind needs. The items are listed in resource-script order, and each item's
 * depth ties it to the pop-up before it.
 */
#include "resources/menu_templates.h"

#include "resources/control_ids.h"

#include <array>

namespace tavrel {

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

// A pop-up has no command and no shortcut; its entries are the items after it that sit one level
// deeper.
constexpr MenuItemTemplate Popup(int depth, std::string_view text)
{
    return Item(depth, text, 0, kMenuPopup, {});
}

// A separator carries no text and no command, only its flag.
constexpr MenuItemTemplate Separator(int depth)
{
    return Item(depth, {}, 0, kMenuSeparator, {});
}

constexpr MenuItemTemplate Command(int depth, std::string_view text, int command,
                                   unsigned flags = 0, std::string_view shortcut = {})
{
    return Item(depth, text, command, flags, shortcut);
}

// Nesting comes from order and depth alone: "&Recent" at depth 1 owns the single depth-2
// placeholder after it, and a later depth-0 item such as "&Config" is a command on the bar itself.
// Redo shows two shortcuts parted by "; ".
constexpr std::array kMainMenuItems{
    Popup(0, "&File"),
    Command(1, "&Open", ids::kOpen, 0, "Ctrl+O"),
    Separator(1),
    Command(1, "&Save", ids::kSave, kMenuGrayed, "Ctrl+S"),
    Command(1, "S&ave As", ids::kSaveAs, kMenuGrayed, "Ctrl+Shift+S"),
    Command(1, "Re&vert", ids::kRevert, kMenuGrayed),
    Command(1, "Restore &Backup…", ids::kRestoreBackup, kMenuGrayed),
    Separator(1),
    Popup(1, "&Recent"),
    Command(2, "Recent", ids::kRecentPlaceholder, kMenuGrayed),
    Separator(1),
    Command(1, "E&xit", ids::kExit, 0, "Ctrl+Q"),
    Popup(0, "&Edit"),
    Command(1, "&Undo", ids::kUndo, kMenuGrayed, "Ctrl+Z"),
    Command(1, "&Redo", ids::kRedo, kMenuGrayed, "Ctrl+Shift+Z; Ctrl+Y"),
    Command(0, "&Config", ids::kConfig),
    Popup(0, "A&ffect All"),
    Command(1, "&Heal all", ids::kHealAll),
    Command(1, "&Prepare to Level", ids::kPrepareToLevel),
    Command(1, "&Fix all equipment", ids::kFixAllEquipment),
    Separator(1),
    Command(1, "&All of the above", ids::kAllOfTheAbove),
    Command(0, "&SWITCH", ids::kSwitch),
    Command(0, "&About", ids::kAbout),
};

constexpr MenuTemplate MainMenu()
{
    MenuTemplate menu;
    menu.id = kMainMenuTemplate;
    menu.items = kMainMenuItems;
    return menu;
}

// Built at compile time with static storage, so the pointer FindMenuTemplate returns stays valid
// for the whole program.
constexpr MenuTemplate kMainMenu = MainMenu();

} // namespace

const MenuTemplate *FindMenuTemplate(int id)
{
    // Only the main menu's identifier matches; any other value yields nullptr.
    return id == kMainMenu.id ? &kMainMenu : nullptr;
}

} // namespace tavrel
