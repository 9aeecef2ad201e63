#pragma once

#include <span>
#include <string_view>

namespace tavrel {

// A menu bar as data, in the order of a resource script: each item names its
// depth, so a pop-up's items follow it one level deeper.

enum MenuFlag : unsigned {
    kMenuPopup = 1u << 0,     // opens the items that follow at depth + 1
    kMenuSeparator = 1u << 1, // a line between items
    kMenuGrayed = 1u << 2,    // starts disabled
};

struct MenuItemTemplate
{
    int depth = 0; // 0: on the menu bar itself
    std::string_view text;
    int command = 0;
    unsigned flags = 0;
    // Portable key sequence text, e.g. "Ctrl+O"; several are parted by "; ".
    std::string_view shortcut;
};

struct MenuTemplate
{
    int id = 0;
    std::span<const MenuItemTemplate> items;
};

} // namespace tavrel
