/*
 * Checks that the item, spell and caravan controls of the main window show the bytes of a record
 * and write the right bytes back. ItemPanelsTest opens record 0 of a demo state with chosen bytes
 * changed. A table of SlotCase rows then runs through one parameterised test: open, compare what
 * is shown, perform one user action, and compare bytes of record 0. CaravanTest rebuilds the
 * Shining Force II caravan list and count so it can check how setting an entry compacts the list,
 * which names it shows, and that nothing is written before a caravan is located.
 */
#include "resources/control_ids.h"
#include "tests/ui/editor_fixture.h"
#include "tools/demo_state.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;
using Bytes = std::vector<std::pair<std::size_t, std::uint8_t>>; // record offset, value

constexpr GameMode kSf2 = GameMode::ShiningForce2;
constexpr GameMode kSf = GameMode::ShiningForce;

// Slot 0 of the item and magic panels (slot 1 where a case says so).
constexpr int kItem0 = ids::kItemList;
constexpr int kItem1 = ids::kItemList + 1;
constexpr int kEquipped0 = ids::kEquipped;
constexpr int kEquipped1 = ids::kEquipped + 1;
constexpr int kCracked0 = ids::kCracked;
constexpr int kSpell0 = ids::kSpellList;
constexpr int kSpell1 = ids::kSpellList + 1;
constexpr int kLevel0 = ids::kSpellLevelList;
constexpr int kLevel1 = ids::kSpellLevelList + 1;

class ItemPanelsTest : public EditorFixture
{
public:
    // For the actions of the case table.
    using EditorFixture::Click;
    using EditorFixture::Pick;

protected:
    // Record 0 of a state of the game, with bytes changed, opened in that game.
    void OpenWith(GameMode game, const Bytes &changes)
    {
        // Changes go into the bytes before they are written to disk, so the editor sees them on
        // its first read. PutByte gets the game and record 0, so each offset in a case counts from
        // the start of that record, not from the start of the file.
        std::vector<std::uint8_t> bytes = demo::MakeState(game);
        for (const auto &[offset, value] : changes)
            PutByte(bytes, game, 0, offset, value);
        // The game is set before Start so the window is built with that game's lists. The
        // assertion stops the case early, because every later check reads record 0 through the
        // located roster.
        state.session.game = game;
        Start();
        Open(WriteSave("slot.gs0", bytes));
        ASSERT_TRUE(state.session.roster.Located());
    }
};

// What a case expects right after opening: the selection index of one list and, where a case names
// them, the states of two check boxes. Because an id of 0 turns the check-box test off in
// CheckShown, a control with id 0 could never be checked here.
struct Shown
{
    int list;
    int selection;
    int equipped = 0; // check boxes, 0 when the case has none
    bool isEquipped = false;
    int cracked = 0;
    bool isCracked = false;
};

// One row of the table: bytes put into record 0 before opening, what must be shown, one user
// action, and bytes of record 0 that must hold afterwards. Offsets not listed in after are not
// compared.
struct SlotCase
{
    const char *name;
    GameMode game;
    Bytes before;
    Shown shown;
    std::function<void(ItemPanelsTest &)> act;
    Bytes after;
};

// Lets gtest name a failing case by its name instead of printing its fields.
void PrintTo(const SlotCase &c, std::ostream *out)
{
    *out << c.name;
}

// A test body that runs one case; the table below lists them.
class SlotCaseTest : public ItemPanelsTest, public ::testing::WithParamInterface<SlotCase>
{
};

void CheckShown(const Shown &shown, DialogWindow &window)
{
    EXPECT_EQ(window.listSelection(shown.list), shown.selection) << "list " << shown.list;
    if (shown.equipped) {
        EXPECT_EQ(window.isChecked(shown.equipped), shown.isEquipped);
    }
    if (shown.cracked) {
        EXPECT_EQ(window.isChecked(shown.cracked), shown.isCracked);
    }
}

// The action runs only after the shown state has passed, so the after bytes reflect the opened
// bytes plus the single write that the action caused.
TEST_P(SlotCaseTest, ShowsAndWritesTheSlotBytes)
{
    const SlotCase &c = GetParam();
    OpenWith(c.game, c.before);
    CheckShown(c.shown, window());
    c.act(*this);
    for (const auto &[offset, value] : c.after)
        EXPECT_EQ(Record(0)[offset], value) << "offset " << offset;
}

// Shining Force II gives an item slot two bytes, read off these cases. A first byte of 0x80 marks
// the slot cracked. In the second byte, 0x80 marks it equipped and the rest is the item, so 0x80,
// 0x85 shows item 5 equipped and cracked. Any other first byte, such as 0x01, reads as whole and
// comes back as 0x00 once the slot is stored. Picking in slot 1 writes offset 35, the item byte of
// the next pair.
const SlotCase kSlotCases[] = {
    {"Sf2FairyPowderEquippedAndCracked",
     kSf2,
     {{32, 0x80}, {33, 0x85}},
     {kItem0, 5, kEquipped0, true, kCracked0, true},
     [](ItemPanelsTest &t) { t.Click(kCracked0); },
     {{32, 0x00}, {33, 0x85}}},
    {"Sf2CrackByteOtherThan80IsWholeAndRewritten",
     kSf2,
     {{32, 0x01}, {33, 0x05}},
     {kItem0, 5, kEquipped0, false, kCracked0, false},
     [](ItemPanelsTest &t) { t.Pick(kItem1, 7); },
     {{32, 0x00}, {33, 0x05}, {35, 7}}},
    {"SfNoItemByteShowsEmpty",
     kSf,
     {{26, 0xFF}},
     {kItem0, 63, kEquipped0, false, kCracked0, false},
     [](ItemPanelsTest &t) { t.Click(kEquipped0); },
     {{26, 0xFF}}},
    {"SfPowerPotionEquippedAndCracked",
     kSf,
     {{26, 0xFF}},
     {kItem0, 63},
     [](ItemPanelsTest &t) {
         // In Shining Force one byte holds a slot. 0xFF means no item and shows entry 63. Picking
         // item 5 and ticking both boxes gives 0xC5. 0x7F shows cracked but not equipped, so 0x40
         // carries cracked and 0x80 carries equipped. Clicking Equipped on 0xFF leaves 0xFF, and a
         // change in slot 1 rewrites the cracked empty 0x7F of slot 0 as 0xFF.
         t.Pick(kItem0, 5);
         t.Click(kEquipped0);
         t.Click(kCracked0);
     },
     {{26, 0xC5}}},
    {"SfCrackedEmptyIsRewrittenAsNoItem",
     kSf,
     {{26, 0x7F}},
     {kItem0, 63, kEquipped0, false, kCracked0, true},
     [](ItemPanelsTest &t) { t.Click(kEquipped1); },
     {{26, 0xFF}}},
    {"SfNoSpellKeepsItsByteAtAnyLevel",
     kSf,
     {{30, 0xFF}},
     {kSpell0, 16},
     [](ItemPanelsTest &t) { t.Pick(kLevel0, 2); },
     {{30, 0xFF}}},
    {"SfBlazeAtLevelTwo",
     kSf,
     {{30, 0xFF}},
     {kLevel0, 0},
     [](ItemPanelsTest &t) {
         // Spell bytes keep the level in the top two bits and the spell below them: entry 9 at
         // level entry 1 stores 0x40 | 9 = 0x49. In Shining Force, 0xFF is no spell; it shows
         // entry 16 and keeps its byte whatever level is picked. A code with no name, such as
         // 0x94, shows no selection (-1) and stays unchanged when slot 1 is written.
         t.Pick(kSpell0, 9);
         t.Pick(kLevel0, 1);
     },
     {{30, 0x49}}},
    {"SfSpellCodeWithoutNameShowsNoneAndIsKept",
     kSf,
     {{30, 0x94}},
     {kSpell0, -1},
     [](ItemPanelsTest &t) { t.Pick(kSpell1, 3); },
     {{30, 0x94}, {31, 0x03}}},
    {"Sf2NoSpellByteIsRewrittenAsNone",
     kSf2,
     {{40, 0xFF}},
     {kSpell0, 63},
     [](ItemPanelsTest &t) { t.Pick(kLevel1, 0); },
     {{40, 0x3F}}},
    {"Sf2BlankSpellRowStoresItsCode",
     kSf2,
     {},
     {kLevel0, 0},
     [](ItemPanelsTest &t) {
         // In Shining Force II the no-spell byte 0xFF shows entry 63 and is stored back as 0x3F
         // even when only slot 1 changes. A blank record given spell 50 at level entry 3 stores
         // 0xC0 | 50 = 0xF2.
         t.Pick(kSpell0, 50);
         t.Pick(kLevel0, 3);
     },
     {{40, 0xF2}}},
};

// Each instance is named after its case, so case names must stay unique and use only characters
// gtest accepts in test names.
INSTANTIATE_TEST_SUITE_P(Slots, SlotCaseTest, ::testing::ValuesIn(kSlotCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ItemPanelsTest, SlotListsAndLevelsShowTheSpellByte)
{
    // 0x40 | 8 must read back as spell 8 at level entry 1, and 0xC0 | 13 as spell 13 at level
    // entry 3. This checks the reading side of the same top-two-bits split.
    OpenWith(kSf2, {{40, 0x40 | 8}, {41, 0xC0 | 13}});
    EXPECT_EQ(Selection(kSpell0), 8);
    EXPECT_EQ(Selection(kLevel0), 1);
    EXPECT_EQ(Selection(kSpell1), 13);
    EXPECT_EQ(Selection(kLevel1), 3);
    EXPECT_EQ(Combo(kSpell0)->currentText(), u"Desoul"_s);
}

// The caravan of the Shining Force II demo state, with its count and the 64
// entries replaced.
class CaravanTest : public ItemPanelsTest
{
protected:
    // The count goes at roster + 3653 and the 64 entries follow from roster + 3654. Entries past
    // the used ones get kEmpty. The 0x55 written just after the list lets every case check that no
    // write reaches past entry 63.
    void OpenCaravan(std::uint8_t count, const std::vector<std::uint8_t> &used)
    {
        std::vector<std::uint8_t> bytes = demo::MakeState(kSf2);
        const std::size_t roster = demo::kShiningForce2Roster;
        bytes[roster + 3653] = count;
        for (std::size_t j = 0; j < 64; ++j)
            bytes[roster + 3654 + j] = j < used.size() ? used[j] : kEmpty;
        bytes[roster + 3654 + 64] = 0x55; // first byte after the list
        state.session.game = kSf2;
        Start();
        Open(WriteSave("caravan.gs0", bytes));
        ASSERT_TRUE(state.session.roster.Located());
    }

    // Reads the entries from the image, not from the window, so comparisons see what would be
    // saved.
    std::vector<std::uint8_t> Entries()
    {
        const auto list =
            CaravanList(state.session.image, state.session.roster, state.session.game);
        return {list->begin(), list->end()};
    }

    int Count()
    {
        return *ReadCaravanCount(state.session.image, state.session.roster, state.session.game);
    }

    // Selecting an entry must first show that entry's code in the set-to list. Only the later pick
    // in set-to writes to the image.
    void SetEntry(int entry, int code)
    {
        Pick(ids::kCaravanList, entry);
        EXPECT_EQ(Selection(ids::kCaravanSetTo), Entries()[std::size_t(entry)]);
        Pick(ids::kCaravanSetTo, code);
    }

    static constexpr std::uint8_t kEmpty = 127;
};

// Pads a list to all 64 entries with 127, the same free marker as kEmpty, so expectations can name
// only the used front.
std::vector<std::uint8_t> Filled(std::vector<std::uint8_t> used)
{
    used.resize(64, 127);
    return used;
}

TEST_F(CaravanTest, CompactionKeepsUsedEntriesInFront)
{
    struct Case
    {
        const char *name;
        std::uint8_t count;
        std::vector<std::uint8_t> used;
        int entry;
        int code;
        std::vector<std::uint8_t> after;
        int countAfter;
        int selected;
    };
    // full uses codes 1 to 64, so no entry is free. fullShifted is what clearing entry 0 must
    // leave: codes 2 to 64 and then one free entry.
    std::vector<std::uint8_t> full(64);
    for (std::size_t j = 0; j < 64; ++j)
        full[j] = std::uint8_t(j + 1);
    std::vector<std::uint8_t> fullShifted(full.begin() + 1, full.end());
    fullShifted.push_back(kEmpty);
    // With {19, 45, 8} and count 3, code 0 on entry 10 is appended at index 3, which becomes
    // selected, and the count becomes 4. Clearing entry 1 moves 8 forward and the count drops to
    // 2. A count of 70 drops to 69, yet only entries 0 to 63 shift, which the sentinel check
    // confirms.
    const Case cases[] = {
        {"item on a free entry joins the end", 3, {19, 45, 8}, 10, 0, Filled({19, 45, 8, 0}), 4, 3},
        {"item on the first free entry", 3, {19, 45, 8}, 3, 0, Filled({19, 45, 8, 0}), 4, 3},
        {"item replaced in place", 3, {19, 45, 8}, 1, 60, Filled({19, 60, 8}), 3, 1},
        {"removed item closes its gap", 3, {19, 45, 8}, 1, kEmpty, Filled({19, 8}), 2, 1},
        {"empty on a free entry", 3, {19, 45, 8}, 3, kEmpty, Filled({19, 45, 8}), 3, 3},
        {"empty far beyond the count", 3, {19, 45, 8}, 40, kEmpty, Filled({19, 45, 8}), 3, 40},
        {"full caravan loses entry 0", 64, full, 0, kEmpty, fullShifted, 63, 0},
        {"empty caravan stays empty", 0, {}, 0, kEmpty, Filled({}), 0, 0},
        {"count above 64 touches entries 0-63 only", 70, full, 0, kEmpty, fullShifted, 69, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OpenCaravan(c.count, c.used);
        SetEntry(c.entry, c.code);
        EXPECT_EQ(Entries(), c.after);
        EXPECT_EQ(Count(), c.countAfter);
        EXPECT_EQ(Selection(ids::kCaravanList), c.selected);
        EXPECT_EQ(Selection(ids::kCaravanSetTo), c.after[std::size_t(c.selected)]);
        EXPECT_EQ(Byte(*state.session.roster.caravan_list + 64), 0x55);
    }
}

TEST_F(CaravanTest, ListShowsTheShiningForceIINamesOfTheEntries)
{
    // Code 200 has no name and is listed as "Unknown (200)", while the set-to list shows no
    // selection for it. Entry 3 is free and reads "Empty".
    OpenCaravan(3, {19, 45, 200});
    ASSERT_EQ(Combo(ids::kCaravanList)->count(), 64);
    EXPECT_EQ(Combo(ids::kCaravanList)->itemText(0), u"Power Ring"_s);
    EXPECT_EQ(Combo(ids::kCaravanList)->itemText(1), u"Wooden arrow"_s);
    EXPECT_EQ(Combo(ids::kCaravanList)->itemText(2), u"Unknown (200)"_s);
    EXPECT_EQ(Combo(ids::kCaravanList)->itemText(3), u"Empty"_s);
    EXPECT_EQ(Selection(ids::kCaravanList), 0);
    EXPECT_EQ(Selection(ids::kCaravanSetTo), 19);
    Pick(ids::kCaravanList, 2);
    EXPECT_EQ(Selection(ids::kCaravanSetTo), -1) << "code 200 has no name";
}

TEST_F(CaravanTest, CaravanIsLeftAloneUntilLocatedInShiningForceII)
{
    // Located by a name search in Shining Force, where the caravan positions
    // are unset; the switch finds no offset entry and keeps that roster.
    state.session.game = kSf;
    Start();
    Open(WriteDump("party.dat", kSf));
    Type(ids::kSearchName, u"Max"_s);
    Click(ids::kSearch);
    ASSERT_TRUE(state.session.roster.Located());
    // After the name search in Shining Force, switching keeps the roster found but leaves the
    // caravan disabled and its list unfilled. Picks sent to set-to anyway must leave the image
    // unchanged.
    Trigger(ids::kSwitch);
    ASSERT_EQ(state.session.game, kSf2);
    ASSERT_TRUE(state.session.roster.Located());
    EXPECT_FALSE(Enabled(ids::kCaravanList));
    EXPECT_FALSE(Enabled(ids::kCaravanSetTo));
    // A pick that reached the list anyway would write nothing.
    const std::vector<std::uint8_t> before = state.session.image.bytes;
    Pick(ids::kCaravanSetTo, 5);
    Pick(ids::kCaravanSetTo, kEmpty);
    EXPECT_EQ(state.session.image.bytes, before);
    EXPECT_EQ(Combo(ids::kCaravanList)->count(), 0);
}

} // namespace

} // namespace tavrel
