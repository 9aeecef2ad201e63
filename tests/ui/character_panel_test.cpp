/*
 * Tests for the character panel, driven through EditorFixture. Each test starts the editor and
 * opens a demo state with some bytes of record 0 changed. It then types into or clicks controls by
 * identifier and compares the raw record bytes with the text the panel shows. The tests cover Sync
 * values, which moves a partner field by the same difference and wraps modulo the field's width.
 * They also cover fields without a partner, storing on every keystroke, empty text, names and the
 * character list, gold, class codes, the Shining Force layout, and editing before any roster is
 * located.
 */
#include "resources/control_ids.h"
#include "tests/ui/editor_fixture.h"
#include "tools/demo_state.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;
using Bytes = std::vector<std::pair<std::size_t, std::uint8_t>>; // record offset, value

constexpr GameMode kSf2 = GameMode::ShiningForce2;
constexpr GameMode kSf = GameMode::ShiningForce;

// Shining Force II record 0, BOWIE, with the given bytes changed, opened
// through a file whose extension has a built-in roster offset.
class CharacterPanelTest : public EditorFixture
{
protected:
    // Builds a fresh demo state for every call, so the cases in a loop never see each other's
    // edits. The file name is chosen only for its extension, which maps to a built-in roster
    // offset. Each game uses a different extension.
    void OpenWith(const Bytes &changes, GameMode game = kSf2)
    {
        std::vector<std::uint8_t> bytes = demo::MakeState(game);
        for (const auto &[offset, value] : changes)
            PutByte(bytes, game, 0, offset, value);
        Open(WriteSave(game == kSf2 ? "slot.gs0" : "first.gs0", bytes));
        // Every later check reads Record(0), so a state whose roster was not found stops the test
        // here.
        ASSERT_TRUE(state.session.roster.Located());
    }

    // Reads a 16-bit field high byte first: bytes 0xFF and 0xFB give 65531.
    unsigned Word(std::size_t offset)
    {
        return unsigned(Record(0)[offset]) << 8 | Record(0)[offset + 1];
    }

    // Copies record 0 so the whole record can be compared before and after an edit.
    std::vector<std::uint8_t> RecordCopy()
    {
        const auto record = Record(0);
        return {record.begin(), record.end()};
    }
};

// One Sync values case: the edit typed into, the record bytes set before and expected after, and
// the partner edit with the text it should then show.
struct SyncCase
{
    const char *name;
    int edit;
    Bytes before;
    QString typed;
    Bytes after;
    int partner;
    QString partnerShows;
};

TEST_F(CharacterPanelTest, SyncValuesMovesThePartnerByTheSameDifference)
{
    // Each partner moves by typed minus old, modulo the field's width. For def, 5 + (0 - 10) is
    // -5, stored as 251. For the HP word, 5 + (0 - 10) is stored as 65531, or 0xFF 0xFB.
    const SyncCase cases[] = {
        {"att 10/12, 15 typed",
         ids::kAttBase,
         {{18, 10}, {19, 12}},
         u"15"_s,
         {{18, 15}, {19, 17}},
         ids::kAttMod,
         u"17"_s},
        {"def 10/5, 0 typed: the byte wraps",
         ids::kDefBase,
         {{20, 10}, {21, 5}},
         u"0"_s,
         {{20, 0}, {21, 251}},
         ids::kDefMod,
         u"251"_s},
        {"hp 50/20, 60 typed",
         ids::kHpMax,
         {{12, 0}, {13, 50}, {14, 0}, {15, 20}},
         u"60"_s,
         {{12, 0}, {13, 60}, {14, 0}, {15, 30}},
         ids::kHpNow,
         u"30"_s},
        {"hp 10/5, 0 typed: the word wraps",
         ids::kHpMax,
         {{12, 0}, {13, 10}, {14, 0}, {15, 5}},
         u"0"_s,
         {{12, 0}, {13, 0}, {14, 0xFF}, {15, 0xFB}},
         ids::kHpNow,
         u"65531"_s},
        {"mp_now typed moves mp_max",
         ids::kMpNow,
         {{16, 20}, {17, 8}},
         u"10"_s,
         {{16, 22}, {17, 10}},
         ids::kMpMax,
         u"22"_s},
        {"mov_mod typed moves mov_base",
         ids::kMovMod,
         {{24, 6}, {25, 6}},
         u"9"_s,
         {{24, 9}, {25, 9}},
         ids::kMovBase,
         u"9"_s},
    };
    Start();
    // The box is ticked once and stays ticked while every case reopens its own file.
    Click(ids::kSyncValues);
    ASSERT_TRUE(Checked(ids::kSyncValues));
    for (const SyncCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenWith(c.before);
        Type(c.edit, c.typed);
        for (const auto &[offset, value] : c.after)
            EXPECT_EQ(Record(0)[offset], value) << "offset " << offset;
        // The partner's text must be refreshed from the bytes, and the typed text must stay
        // untouched.
        EXPECT_EQ(Text(c.partner), c.partnerShows);
        EXPECT_EQ(Text(c.edit), c.typed);
    }
}

// The same attack edit as the first sync case, but with the box left clear: the modified value
// keeps its byte and its text.
TEST_F(CharacterPanelTest, WithoutSyncValuesOnlyTheTypedFieldChanges)
{
    Start();
    OpenWith({{18, 10}, {19, 12}});
    Type(ids::kAttBase, u"15"_s);
    EXPECT_EQ(Record(0)[18], 15);
    EXPECT_EQ(Record(0)[19], 12);
    EXPECT_EQ(Text(ids::kAttMod), u"12"_s);
}

TEST_F(CharacterPanelTest, FieldsWithoutPartnerChangeAloneWithSyncValues)
{
    struct Case
    {
        int edit;
        QString typed;
        Bytes after;
    };
    // Kills and defeats are 16-bit fields stored high byte first, so a small number leaves a zero
    // in the high byte.
    const Case cases[] = {
        {ids::kLevel, u"17"_s, {{11, 17}}},
        {ids::kExp, u"77"_s, {{48, 77}}},
        {ids::kKills, u"42"_s, {{50, 0}, {51, 42}}},
        {ids::kDefeats, u"9"_s, {{54, 0}, {55, 9}}},
    };
    Start();
    Click(ids::kSyncValues);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit);
        OpenWith({});
        // The expected record is taken before typing, so a write to any byte outside the listed
        // ones fails the whole-record comparison.
        std::vector<std::uint8_t> expected = RecordCopy();
        for (const auto &[offset, value] : c.after)
            expected[offset] = value;
        Type(c.edit, c.typed);
        EXPECT_EQ(RecordCopy(), expected);
    }
}

// Each keystroke is stored as soon as it is typed, and sync applies at each step.
TEST_F(CharacterPanelTest, EveryDigitTypedIsStored)
{
    Start();
    Click(ids::kSyncValues);
    OpenWith({{12, 0}, {13, 50}, {14, 0}, {15, 20}});
    Type(ids::kHpMax, u"6"_s);
    EXPECT_EQ(Word(12), 6u);
    // After "6" the HP word holds 6, and the current HP becomes 20 + 6 - 50.
    EXPECT_EQ(Word(14), 65512u) << "20 + 6 - 50, modulo 65536";
    QTest::keyClick(window().control(ids::kHpMax), Qt::Key_0);
    // The next digit makes 60, and the partner moves by 54: 65512 + 54 = 65566, which wraps to 30.
    EXPECT_EQ(Word(12), 60u);
    EXPECT_EQ(Word(14), 30u);
}

// 300 does not fit a byte, so 300 mod 256 = 44 is stored.
TEST_F(CharacterPanelTest, NumberWiderThanItsFieldIsStoredModuloAndStaysAsTyped)
{
    Start();
    Click(ids::kSyncValues);
    OpenWith({{16, 10}, {17, 8}});
    Type(ids::kMpMax, u"300"_s);
    // The partner then moves by the stored difference 44 - 10, not by the typed 300 - 10.
    EXPECT_EQ(Record(0)[16], 44);
    EXPECT_EQ(Record(0)[17], 42) << "8 moved by 44 - 10";
    EXPECT_EQ(Text(ids::kMpMax), u"300"_s) << "the partner's refresh must not rewrite it";
    EXPECT_EQ(Text(ids::kMpNow), u"42"_s);
}

// Clearing an edit stores nothing, for a number, a name and gold alike.
TEST_F(CharacterPanelTest, DeletedTextStoresNothing)
{
    Start();
    Click(ids::kSyncValues);
    OpenWith({});
    const std::vector<std::uint8_t> before = RecordCopy();
    const auto gold = ReadGold(state.session.image, state.session.roster);
    for (int edit : {ids::kHpMax, ids::kAttBase, ids::kName, ids::kGold}) {
        SCOPED_TRACE(edit);
        Type(edit, {});
        EXPECT_TRUE(Text(edit).isEmpty());
    }
    // HP max starts at offset 12 and attack base sits at 18; the panel still shows the emptied
    // edits as empty.
    EXPECT_EQ(RecordCopy()[12], before[12]);
    EXPECT_EQ(RecordCopy()[18], before[18]);
    EXPECT_EQ(ReadGold(state.session.image, state.session.roster), gold);
}

TEST_F(CharacterPanelTest, TypedNameIsZeroPaddedAndListedAtOnce)
{
    Start();
    OpenWith({});
    Type(ids::kName, u"MAX"_s);
    // The name field takes seven bytes here; a short name is padded with zeros, and the list entry
    // for record 0 changes at once without being reselected.
    const std::vector<std::uint8_t> name(Record(0).begin(), Record(0).begin() + 7);
    EXPECT_EQ(name, (std::vector<std::uint8_t>{'M', 'A', 'X', 0, 0, 0, 0}));
    EXPECT_EQ(Combo(ids::kCharacterList)->itemText(0), u"MAX"_s);
    EXPECT_EQ(Selection(ids::kCharacterList), 0);
}

// Ten letters are written at offsets 0 to 9 of record 0 and are all shown as the name.
TEST_F(CharacterPanelTest, NameRunsOnIntoBytesSevenToNine)
{
    Start();
    Bytes tenLetters;
    for (std::size_t i = 0; i < 10; ++i)
        tenLetters.emplace_back(i, std::uint8_t('a' + i));
    OpenWith(tenLetters);
    EXPECT_EQ(Text(ids::kName), u"abcdefghij"_s);
    // Seven typed letters replace bytes 0 to 6 and keep bytes 7 to 9, so the list shows "BOWIEXY"
    // followed by "hij".
    Type(ids::kName, u"BOWIEXY"_s);
    EXPECT_EQ(Combo(ids::kCharacterList)->itemText(0), u"BOWIEXYhij"_s);
    // Moving to record 1 and back reloads the name from the record bytes rather than from the
    // edit.
    Pick(ids::kCharacterList, 1);
    Pick(ids::kCharacterList, 0);
    EXPECT_EQ(Text(ids::kName), u"BOWIEXYhij"_s);
}

// Records whose names have bytes after their first zero: what a name search
// stopping on a false hit, or a Shining Force state read as Shining Force II,
// puts in the panel. Showing them is no edit, and Save anyway writes them back
// as they were.
TEST_F(CharacterPanelTest, BrowsingEveryCharacterAndSavingKeepsTheFileByteForByte)
{
    struct Case
    {
        const char *name;
        std::string file;
        std::vector<std::uint8_t> bytes;
        bool search; // located by a search for BOWIE, else by the file's offset
        std::size_t base;
    };
    std::vector<std::uint8_t> hidden = demo::MakeState(kSf2);
    for (int record = 0; record < kRosterCount; ++record) {
        for (std::size_t i = 0; i < 7; ++i) {
            // Every record gets a short name, then a zero, then more bytes that differ by record.
            // The record's letter cycles through a to z.
            const char name[] = {'A', 'B', 0, 'x', char('a' + record % 26), 0, 'z'};
            PutByte(hidden, kSf2, record, i, std::uint8_t(name[i]));
        }
    }
    // Without its hero the Shining Force party is not recognised, so the
    // state stays in Shining Force II.
    std::vector<std::uint8_t> noHero = demo::MakeState(kSf);
    // Clearing the first name byte of Shining Force record 0 removes its hero.
    PutByte(noHero, kSf, 0, 0, 0);
    std::vector<std::uint8_t> falseHit = demo::MakeState(kSf2);
    const std::size_t early = 0x3000;
    // Fills a run of bytes at 0x3000 with a repeating pattern that has zeros at intervals. BOWIE
    // and a terminating zero are then written at its start, so a search for BOWIE stops here.
    for (std::size_t i = 0; i < 30 * 56; ++i)
        falseHit[early + i] = std::uint8_t(i * 37 % 11 == 0 ? 0 : i * 13);
    const std::string bowie = "BOWIE";
    std::ranges::copy(bowie, falseHit.begin() + long(early));
    falseHit[early + bowie.size()] = 0;
    const Case cases[] = {
        {"bytes after every name's zero", "slot.gs0", hidden, false, demo::kShiningForce2Roster},
        {"Shining Force state read as Shining Force II", "first.gs0", noHero, false,
         demo::kShiningForce2Roster},
        {"name search stopped on a false hit", "party.dat", falseHit, true, early},
    };
    Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteSave(c.file, c.bytes);
        Open(path);
        // Only the third case has no built-in offset for its extension, so its roster must be
        // found by searching.
        if (c.search)
            Click(ids::kSearch);
        ASSERT_EQ(state.session.roster.base, c.base);
        // Shows every record in turn; merely showing a record must not write to it.
        for (int record = 0; record < kRosterCount; ++record)
            Pick(ids::kCharacterList, record);
        Pick(ids::kCharacterList, 0);
        // Queues one yes for the question asked before saving. The check after Trigger requires
        // that answer to be used up.
        prompter.yes_no_answers.push_back(true);
        Trigger(ids::kSave);
        EXPECT_TRUE(prompter.yes_no_answers.empty()) << "asked whether to save anyway";
        const std::vector<std::uint8_t> saved = ReadFile(path);
        ASSERT_EQ(saved.size(), c.bytes.size());
        // On a mismatch, the message gives the offset of the first differing byte.
        EXPECT_TRUE(saved == c.bytes) << "first changed byte at "
                                      << std::ranges::mismatch(saved, c.bytes).in1 - saved.begin();
    }
}

TEST_F(CharacterPanelTest, GoldIsStoredInThreeBytes)
{
    Start();
    OpenWith({});
    // 99999 is 0x01869F, stored in three bytes starting at the roster's gold offset, high byte
    // first.
    Type(ids::kGold, u"99999"_s);
    const std::size_t gold = *state.session.roster.gold;
    EXPECT_EQ(Byte(gold), 0x01);
    EXPECT_EQ(Byte(gold + 1), 0x86);
    EXPECT_EQ(Byte(gold + 2), 0x9F);
}

TEST_F(CharacterPanelTest, ClassCodeWithoutNameShowsNoClassAndKeepsItsByte)
{
    Start();
    // Class code 40 has no name in the list, so no entry is selected, yet the byte stays 40 until
    // a class is picked.
    OpenWith({{10, 40}});
    EXPECT_EQ(Selection(ids::kClassList), -1);
    EXPECT_EQ(Record(0)[10], 40);
    Pick(ids::kClassList, 3);
    EXPECT_EQ(Record(0)[10], 3);
}

TEST_F(CharacterPanelTest, PickedCharacterIsShown)
{
    Start();
    OpenWith({});
    // The expected values are those of record 1 in the demo state. The level edit that follows
    // must land in record 1 only.
    Pick(ids::kCharacterList, 1);
    EXPECT_EQ(state.session.roster.current, 1);
    EXPECT_EQ(Text(ids::kName), u"SARAH"_s);
    EXPECT_EQ(Text(ids::kHpMax), u"17"_s);
    EXPECT_EQ(Text(ids::kAttMod), u"8"_s);
    EXPECT_EQ(Selection(ids::kClassList), 4);
    Type(ids::kLevel, u"9"_s);
    EXPECT_EQ(Record(1)[11], 9);
    EXPECT_EQ(Record(0)[11], 5) << "BOWIE stays as he was";
}

TEST_F(CharacterPanelTest, ShiningForceKeepsTheTextsOfItsDisabledEditsAndIgnoresSync)
{
    Start();
    OpenWith({}, kSf);
    Trigger(ids::kSwitch); // located by the Shining Force II offset first
    Click(ids::kSyncValues);
    // The attack modifier's text is taken while the Shining Force II layout is shown. After
    // switching it must be unchanged, because that edit is disabled in Shining Force.
    const QString attMod = Text(ids::kAttMod);
    Trigger(ids::kSwitch);
    ASSERT_EQ(*state.session.roster.base, demo::kShiningForceRoster);
    EXPECT_EQ(Text(ids::kName), u"Max"_s);
    EXPECT_EQ(Text(ids::kAttBase), u"15"_s);
    EXPECT_EQ(Text(ids::kAttMod), attMod);
    // The box stays ticked, but no partner moves. In this layout attack base is byte 12 and HP max
    // is the word at 18, and only those bytes change.
    EXPECT_TRUE(Checked(ids::kSyncValues));
    const std::vector<std::uint8_t> before = RecordCopy();
    Type(ids::kAttBase, u"20"_s);
    Type(ids::kHpMax, u"30"_s);
    std::vector<std::uint8_t> expected = before;
    expected[12] = 20;
    expected[18] = 0;
    expected[19] = 30;
    EXPECT_EQ(RecordCopy(), expected);
}

TEST_F(CharacterPanelTest, NothingIsStoredWhileNoRosterIsLocated)
{
    Start();
    const std::string path = WriteDump("plain.dat", kSf2); // no offset entry
    Open(path);
    ASSERT_FALSE(state.session.roster.Located());
    Type(ids::kLevel, u"12"_s);
    Type(ids::kGold, u"500"_s);
    // Neither the level nor the gold edit may alter the loaded image while no roster is located.
    EXPECT_EQ(state.session.image.bytes, ReadFile(path));
}

} // namespace

} // namespace tavrel
