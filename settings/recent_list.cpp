/*
 * Keeps paths most recent first in fixed slots, filled from the front with any empty slots after
 * the filled ones, and mirrors them in a menu whose item count list.menu_items tracks. Each change
 * to the slots ends in BuildRecentMenu or ShrinkRecentMenu, which bring the menu's items in line
 * with the filled slots.
 */
#include "settings/recent_list.h"

#include "settings/recent_menu.h"

#include <algorithm>

namespace tavrel {

int RecentCount(const RecentList &list)
{
    // Only the filled run before the first empty slot is counted, so every change must keep the
    // slots packed.
    const auto first_empty =
        std::find(list.slots.begin(), list.slots.end(), std::optional<std::string>());
    return static_cast<int>(first_empty - list.slots.begin());
}

void BuildRecentMenu(RecentList &list, RecentMenu &menu)
{
    // Items are added with placeholder text until there is one per filled slot; the loop below
    // sets every item's real text.
    for (; list.menu_items < RecentCount(list); ++list.menu_items)
        menu.InsertItem(list.menu_items, kFirstRecentCommand + list.menu_items, "x");
    for (int slot = 0; slot < list.menu_items; ++slot) {
        const std::optional<std::string> &path = list.slots[slot];
        menu.SetItemText(kFirstRecentCommand + slot, path ? std::string_view(*path) : "");
    }
}

void ShrinkRecentMenu(RecentList &list, RecentMenu &menu)
{
    // Items are deleted from the end down to the filled count, never rebuilt from scratch.
    for (; list.menu_items > RecentCount(list); --list.menu_items)
        menu.DeleteItem(kFirstRecentCommand + list.menu_items - 1);
    if (list.menu_items > 0)
        BuildRecentMenu(list, menu);
}

void PromoteRecent(std::string_view path, RecentList &list, RecentMenu &menu)
{
    const auto begin = list.slots.begin();
    const auto end = begin + RecentCount(list);
    // With duplicates the copy nearest the end is the one that moves up.
    const auto match =
        std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(begin), path);
    // A path already in front needs nothing; otherwise rotate brings it to the front and moves the
    // ones before it down by one.
    if (match != std::make_reverse_iterator(begin)) {
        const auto slot = std::prev(match.base());
        if (slot == begin)
            return;
        std::rotate(begin, slot, std::next(slot));
    } else {
        // With every slot full the last path is dropped to make room, else the first empty slot is
        // used. Example: full A, B, C with D promoted gives D, A, B.
        const auto last = end == list.slots.end() ? std::prev(end) : end;
        last->reset();
        std::rotate(begin, last, std::next(last));
        *begin = std::string(path);
    }
    BuildRecentMenu(list, menu);
}

void RemoveRecent(std::string_view path, RecentList &list, RecentMenu &menu)
{
    const auto begin = list.slots.begin();
    const auto end = begin + RecentCount(list);
    const auto match = std::find(begin, end, path);
    if (match == end)
        return;
    match->reset();
    // The emptied slot rotates to the end of the filled run, keeping the slots packed; only the
    // first match is removed.
    std::rotate(match, std::next(match), end);
    ShrinkRecentMenu(list, menu);
}

void ClearRecent(RecentList &list, RecentMenu &menu)
{
    for (std::optional<std::string> &slot : list.slots)
        slot.reset();
    // With every slot empty the count is 0, so every item is deleted and BuildRecentMenu is
    // skipped.
    ShrinkRecentMenu(list, menu);
}

} // namespace tavrel
