#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

class RecentMenu;

inline constexpr int kRecentSlots = 6;
// Command id of the Recent submenu item for slot 0; slot i has id + i.
inline constexpr int kFirstRecentCommand = 3000;

// The most recently opened paths, slot 0 the newest, filled from the front
// without gaps, together with how many items the Recent submenu holds now, so
// every operation can bring the menu in step with the list. Paths compare
// byte for byte: two spellings of one file are two entries.
struct RecentList
{
    std::array<std::optional<std::string>, kRecentSlots> slots;
    int menu_items = 0; // 0 to kRecentSlots
};

// Filled slots before the first empty one.
int RecentCount(const RecentList &list);

// Adds items until the menu is as long as the list, then rewrites every text.
void BuildRecentMenu(RecentList &list, RecentMenu &menu);
// Deletes items from the end until the menu is as long as the list, then rewrites the rest.
void ShrinkRecentMenu(RecentList &list, RecentMenu &menu);

// Puts the path at the top. Already listed: the last copy moves up; otherwise
// a seventh path pushes out slot 5.
void PromoteRecent(std::string_view path, RecentList &list, RecentMenu &menu);
// Takes the first copy of the path out of the list; an unlisted path changes nothing.
void RemoveRecent(std::string_view path, RecentList &list, RecentMenu &menu);
void ClearRecent(RecentList &list, RecentMenu &menu);

} // namespace tavrel
