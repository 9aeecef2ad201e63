#pragma once

#include <string_view>

namespace tavrel {

// The Recent submenu as the recent list drives it. The window implements it;
// items are addressed by command id except when inserted.
class RecentMenu
{
public:
    virtual ~RecentMenu() = default;

    virtual void InsertItem(int position, int command, std::string_view text) = 0;
    virtual void SetItemText(int command, std::string_view text) = 0;
    virtual void DeleteItem(int command) = 0;
};

} // namespace tavrel
