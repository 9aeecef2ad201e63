/*
 * Checks that the recent-files list and its submenu stay in step under promote, remove and clear,
 * with FakeMenu recording each menu call. Each case builds the list with ListOf, builds the
 * matching menu, clears the log, applies one operation and compares both list and menu with the
 * expected paths. Cases marked menu_untouched must make no menu call at all.
 */
#include "settings/recent_list.h"

#include "settings/recent_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tavrel {

namespace {

// A submenu that keeps its items in order and logs every call; a call for an
// item that does not exist is a failure.
class FakeMenu : public RecentMenu
{
public:
    void InsertItem(int position, int command, std::string_view text) override
    {
        log.push_back("insert " + std::to_string(command));
        // Fails on a position past the end rather than letting insert write out of range; ASSERT
        // returns from the call before the insert.
        ASSERT_LE(static_cast<std::size_t>(position), items.size());
        items.insert(items.begin() + position, {command, std::string(text)});
    }
    void SetItemText(int command, std::string_view text) override
    {
        log.push_back("text " + std::to_string(command));
        const auto item = Find(command);
        ASSERT_NE(item, items.end()) << command;
        item->second = text;
    }
    void DeleteItem(int command) override
    {
        log.push_back("delete " + std::to_string(command));
        const auto item = Find(command);
        ASSERT_NE(item, items.end()) << command;
        items.erase(item);
    }

    std::vector<std::pair<int, std::string>> items;
    std::vector<std::string> log;

private:
    // Linear search by command; it returns end() when no item has it, which both callers assert
    // against.
    std::vector<std::pair<int, std::string>>::iterator Find(int command)
    {
        return std::find_if(items.begin(), items.end(),
                            [command](const auto &item) { return item.first == command; });
    }
};

using Paths = std::vector<std::string>;

RecentList ListOf(const Paths &paths)
{
    RecentList list;
    // Fills the first slots in order and leaves the rest empty; the paths must fit in the slots.
    std::copy(paths.begin(), paths.end(), list.slots.begin());
    return list;
}

Paths PathsOf(const RecentList &list)
{
    Paths paths;
    // Stops at the first empty slot, as RecentCount does, so a gap hides every later slot.
    for (int slot = 0; slot < RecentCount(list); ++slot)
        paths.push_back(*list.slots[slot]);
    return paths;
}

// The menu as it must follow the list: item i has command 3000 + i and slot i's path.
std::vector<std::pair<int, std::string>> MenuOf(const Paths &paths)
{
    std::vector<std::pair<int, std::string>> items;
    for (std::size_t i = 0; i < paths.size(); ++i)
        items.emplace_back(kFirstRecentCommand + static_cast<int>(i), paths[i]);
    return items;
}

enum class Op { Promote, Remove, Clear };

struct Case
{
    std::string name;
    Paths before;
    Op op;
    std::string path;
    Paths after;
    // Set when the operation must leave the submenu as it was, with no call logged.
    bool menu_untouched = false;
};

const Paths kSix = {"a.gs0", "b.gs0", "c.gs0", "d.gs0", "e.gs0", "f.gs0"};

// Promoting the path in slot 0 changes nothing; any other path moves to slot 0 and pushes the rest
// down, slot 5 falling off when all six are full. Matching is exact, letter case included; with a
// duplicate, promote moves the last copy and remove drops the first.
const Case kCases[] = {
    {"first path", {}, Op::Promote, "a.gs0", {"a.gs0"}},
    {"slot 0 again changes nothing",
     {"a.gs0", "b.gs0"},
     Op::Promote,
     "a.gs0",
     {"a.gs0", "b.gs0"},
     true},
    {"slot 2 of four moves up",
     {"a.gs0", "b.gs0", "c.gs0", "d.gs0"},
     Op::Promote,
     "c.gs0",
     {"c.gs0", "a.gs0", "b.gs0", "d.gs0"}},
    {"sixth path",
     {"a.gs0", "b.gs0", "c.gs0", "d.gs0", "e.gs0"},
     Op::Promote,
     "f.gs0",
     {"f.gs0", "a.gs0", "b.gs0", "c.gs0", "d.gs0", "e.gs0"}},
    {"seventh path drops slot 5",
     kSix,
     Op::Promote,
     "g.gs0",
     {"g.gs0", "a.gs0", "b.gs0", "c.gs0", "d.gs0", "e.gs0"}},
    {"slot 5 of six moves up",
     kSix,
     Op::Promote,
     "f.gs0",
     {"f.gs0", "a.gs0", "b.gs0", "c.gs0", "d.gs0", "e.gs0"}},
    {"letter case makes a new entry", {"a.gs0"}, Op::Promote, "A.gs0", {"A.gs0", "a.gs0"}},
    {"duplicate: the last copy moves up",
     {"a.gs0", "x.gs0", "b.gs0", "x.gs0"},
     Op::Promote,
     "x.gs0",
     {"x.gs0", "a.gs0", "x.gs0", "b.gs0"}},
    {"remove the middle", {"a.gs0", "b.gs0", "c.gs0"}, Op::Remove, "b.gs0", {"a.gs0", "c.gs0"}},
    {"remove the only path", {"a.gs0"}, Op::Remove, "a.gs0", {}},
    {"remove slot 5", kSix, Op::Remove, "f.gs0", {"a.gs0", "b.gs0", "c.gs0", "d.gs0", "e.gs0"}},
    {"duplicate: the first copy is removed",
     {"a.gs0", "x.gs0", "b.gs0", "x.gs0"},
     Op::Remove,
     "x.gs0",
     {"a.gs0", "b.gs0", "x.gs0"}},
    {"remove an unlisted path", {"a.gs0", "b.gs0"}, Op::Remove, "c.gs0", {"a.gs0", "b.gs0"}, true},
    {"remove from an empty list", {}, Op::Remove, "a.gs0", {}, true},
    {"clear", {"a.gs0", "b.gs0", "c.gs0"}, Op::Clear, "", {}},
    {"clear an empty list", {}, Op::Clear, "", {}, true},
};

TEST(RecentListTest, OperationsKeepListAndMenuInStep)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        RecentList list = ListOf(c.before);
        FakeMenu menu;
        BuildRecentMenu(list, menu);
        // Drops the calls made while building, so only the operation's own calls are checked.
        menu.log.clear();

        switch (c.op) {
        case Op::Promote:
            PromoteRecent(c.path, list, menu);
            break;
        case Op::Remove:
            RemoveRecent(c.path, list, menu);
            break;
        case Op::Clear:
            ClearRecent(list, menu);
            break;
        }

        EXPECT_EQ(PathsOf(list), c.after);
        EXPECT_EQ(menu.items, MenuOf(c.after));
        // menu_items must equal the number of items the menu holds after the operation.
        EXPECT_EQ(list.menu_items, static_cast<int>(c.after.size()));
        if (c.menu_untouched) {
            EXPECT_TRUE(menu.log.empty());
        }
        // Slots past the used ones must be empty, not hold stale paths.
        for (std::size_t slot = c.after.size(); slot < list.slots.size(); ++slot)
            EXPECT_FALSE(list.slots[slot]) << slot;
    }
}

TEST(RecentListTest, RecentCountStopsAtTheFirstEmptySlot)
{
    RecentList list;
    EXPECT_EQ(RecentCount(list), 0);
    // Slot 1 stays empty, so the path in slot 2 is not counted and the count is 1.
    list.slots[0] = "a.gs0";
    list.slots[2] = "c.gs0";
    EXPECT_EQ(RecentCount(list), 1);
    EXPECT_EQ(RecentCount(ListOf(kSix)), 6);
}

TEST(RecentListTest, MenuGrowsToSixItemsAndNoFurther)
{
    RecentList list;
    FakeMenu menu;
    // Eight promotes into an empty list: only the first six may insert items, commands 3000 to
    // 3005; later promotes must change those items instead, so insert 3006 never appears.
    for (char name = 'a'; name <= 'h'; ++name)
        PromoteRecent(std::string(1, name), list, menu);

    EXPECT_EQ(PathsOf(list), (Paths{"h", "g", "f", "e", "d", "c"}));
    EXPECT_EQ(menu.items, MenuOf(PathsOf(list)));
    EXPECT_EQ(std::count_if(menu.log.begin(), menu.log.end(),
                            [](const std::string &call) { return call.starts_with("insert"); }),
              6);
    EXPECT_EQ(std::find(menu.log.begin(), menu.log.end(), "insert 3006"), menu.log.end());
}

TEST(RecentListTest, ClearDeletesFromTheHighestCommandDown)
{
    RecentList list = ListOf({"a.gs0", "b.gs0", "c.gs0"});
    FakeMenu menu;
    BuildRecentMenu(list, menu);
    menu.log.clear();

    ClearRecent(list, menu);
    EXPECT_EQ(menu.log, (std::vector<std::string>{"delete 3002", "delete 3001", "delete 3000"}));
}

} // namespace

} // namespace tavrel
