/*
 * Checks the table that maps a file-extension pattern and a game to a roster offset: the built-in
 * entries and their list lines, reading user lines into entries, writing entries back as lines,
 * single-character wildcard matching, and lookup by path or by exact pattern text. Most tests
 * start from the built-ins, so user entries land after them. The lookup tests depend on that
 * order, because the first matching entry of the game wins.
 */
#include "savefile/offset_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrel {

namespace {

constexpr GameMode kSf2 = GameMode::ShiningForce2;
constexpr GameMode kSf = GameMode::ShiningForce;

// Wraps text in an optional so that a case table can mix paths with std::nullopt.
std::optional<std::string> Path(std::string text)
{
    return text;
}

// Returns a fresh table that holds only the built-ins, five entries, so entries added afterwards
// start at index 5.
OffsetTable BuiltIns()
{
    OffsetTable table;
    RegisterBuiltInOffsets(table);
    return table;
}

TEST(OffsetTable, BuiltInEntriesComeInTheirOrder)
{
    const OffsetTable table = BuiltIns();
    std::vector<std::string> lines;
    for (const OffsetEntry &entry : table) {
        EXPECT_TRUE(entry.hard_coded);
        lines.push_back(FormatOffsetListLine(entry));
    }
    // The offset is left-aligned in six columns and followed by a space: "C10A" gets three spaces
    // and "10C78" two. Game 0 prints as Shining Force II and game 1 as Shining Force, and "^"
    // marks a hard-coded entry.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "gs* at 10C78  for Shining Force II ^",
                         "gs* at C10A   for Shining Force ^",
                         "ks* at 10898  for Shining Force II ^",
                         "ks* at BD2A   for Shining Force ^",
                         "kes at E800   for Shining Force II ^",
                     }));
}

TEST(ParseOffsetLine, ReadsPatternHexOffsetAndGame)
{
    struct Case
    {
        std::string_view line;
        std::string pattern;
        std::int32_t offset;
        int game;
    };
    // The offset is read as hexadecimal with an optional "0x" and sign, and cut off at 32 bits.
    // The game is decimal and is 0 when it is missing or unreadable. Words after the third are
    // ignored, and the pattern may hold up to 11 characters.
    const Case cases[] = {
        {"gs* 10C78 0", "gs*", 0x10C78, 0},
        {"zs? 2A0", "zs?", 0x2A0, 0}, // no third field: game 0
        {"  ks1\t0xbd2a   1 trailing words", "ks1", 0xBD2A, 1},
        {"x 0X1f 1", "x", 0x1F, 1},
        {"x +1F 1", "x", 0x1F, 1},
        {"x -1 0", "x", -1, 0}, // "%X" wraps a sign
        {"x FFFFFFFF 0", "x", -1, 0},
        {"x 10C78zz 1", "x", 0x10C78, 0}, // the game cannot be read past "zz"
        {"x 0xg 1", "x", 0, 0},           // "0" read; "xg" is no game
        {"x 1F 2", "x", 0x1F, 2},
        {"x 1F -7", "x", 0x1F, -7},
        {"x 1F 1abc", "x", 0x1F, 1},
        {"elevenchars 1 1", "elevenchars", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        OffsetTable table;
        // With false as the last argument, each parsed entry is expected to come out not
        // hard-coded.
        ASSERT_TRUE(ParseOffsetLine(table, c.line, false));
        ASSERT_EQ(table.size(), 1u);
        EXPECT_EQ(table[0].pattern, c.pattern);
        EXPECT_EQ(table[0].roster_offset, c.offset);
        EXPECT_EQ(table[0].game, c.game);
        EXPECT_FALSE(table[0].hard_coded);
    }
}

TEST(ParseOffsetLine, AddsNothingForALineItCannotRead)
{
    // A rejected line must leave the table exactly as it was.
    for (std::string_view bad : {
             "", "   \t ",
             "gs*",                // no offset
             "gs* zz 0",           // offset not hexadecimal
             "gs* - 0",            // a sign alone
             "twelve_chars 10 0",  // pattern longer than 11
             "gs* 100000000 0",    // more than 32 bits
             "gs* 10 99999999999", // game beyond 32 bits
         }) {
        OffsetTable table;
        EXPECT_FALSE(ParseOffsetLine(table, bad, false)) << bad;
        EXPECT_TRUE(table.empty()) << bad;
    }
}

TEST(OffsetTable, FormattedLinesReadBackUnchanged)
{
    // A formatted line holds the pattern, the offset in uppercase hex without prefix or padding,
    // and the game in decimal. -1 is written as FFFFFFFF and reads back as -1.
    const std::pair<OffsetEntry, std::string> cases[] = {
        {{"gs*", 0x10C78, 0, true}, "gs* 10C78 0"},
        {{"zs3", 0x2A0, 1, false}, "zs3 2A0 1"},
        {{"neg", -1, 0, false}, "neg FFFFFFFF 0"},
        {{"odd", 0x1F, 2, false}, "odd 1F 2"},
    };
    for (const auto &[entry, line] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(FormatOffsetLine(entry), line);
        OffsetTable table;
        ASSERT_TRUE(ParseOffsetLine(table, line, false));
        EXPECT_EQ(table[0].roster_offset, entry.roster_offset);
        EXPECT_EQ(table[0].game, entry.game);
    }
}

TEST(OffsetTable, ListLinesPadTheOffsetAndMarkHardCodedEntries)
{
    EXPECT_EQ(FormatOffsetListLine({"zs3", 0x2A0, 0, false}),
              "zs3 at 2A0    for Shining Force II ");
    // Game 2 is listed as Shining Force, though the lookup test below shows it matches neither
    // mode.
    EXPECT_EQ(FormatOffsetListLine({"odd", 0x2A0, 2, false}), "odd at 2A0    for Shining Force ");
    EXPECT_EQ(FormatOffsetListLine({"big", -1, 1, false}), "big at FFFFFFFF for Shining Force ");
}

TEST(PatternMatches, StarStandsForExactlyOneCharacter)
{
    struct Case
    {
        std::string_view extension, pattern;
        bool matches;
    };
    // Matching is case-sensitive and needs equal lengths. Only a '*' in the pattern is a wildcard,
    // so a '?' must match itself.
    const Case cases[] =
        {
            {"gs0", "gs*", true},  {"gsX", "gs*", true},   {"GS0", "gs*", false},
            {"gs", "gs*", false},  {"gs10", "gs*", false}, {"", "", true},
            {"", "*", false},      {"g*s", "g?s", false},  {"zs?", "zs?", true},
            {"gs*", "gs0", false}, // a '*' in the extension is an ordinary character
        };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " ~ " + std::string(c.pattern));
        EXPECT_EQ(PatternMatches(c.extension, c.pattern), c.matches);
    }
}

TEST(LookupOffset, FirstEntryOfTheGameWins)
{
    OffsetTable table = BuiltIns();
    // User lines go after the built-ins, so "gs5" can never win over the built-in "gs*" for game
    // 0.
    ParseOffsetLine(table, "gs5 1000 0", false);
    ParseOffsetLine(table, "zs3 2A0 1", false);
    ParseOffsetLine(table, "zs3 2B0 1", false);
    ParseOffsetLine(table, "odd 3000 2", false);
    // Leading blanks are skipped before the pattern is taken.
    ParseOffsetLine(table, "  1234 0", false); // a pattern of "1234", not empty

    struct Case
    {
        std::optional<std::string> path;
        GameMode game;
        std::int32_t offset;
    };
    // -1 means no entry matched. Of the two "zs3" entries for game 1, the first one added (2A0) is
    // returned.
    const Case cases[] = {
        {Path("slot.gs0"), kSf2, 0x10C78}, {Path("slot.gs0"), kSf, 0xC10A},
        {Path("slot.gs5"), kSf2, 0x10C78}, // the built-in "gs*" is met first
        {Path("slot.GS0"), kSf2, -1},      {Path("slot.kes"), kSf2, 0xE800},
        {Path("slot.kes"), kSf, -1},       {Path("slot.ks9"), kSf, 0xBD2A},
        {Path("slot.zs3"), kSf, 0x2A0},    {Path("slot.zs3"), kSf2, -1},
        {Path("slot.odd"), kSf2, -1}, // game 2 never matches
        {Path("slot.odd"), kSf, -1},       {Path("saves.old\\slot"), kSf2, -1},
        {Path("slot"), kSf2, -1},          {std::nullopt, kSf2, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.value_or("(none)"));
        EXPECT_EQ(LookupOffset(table, c.path, c.game), c.offset);
    }
}

TEST(LookupOffset, APathWithoutExtensionMatchesOnlyAnEmptyPattern)
{
    OffsetTable table = BuiltIns();
    // A path with no dot, or ending in a dot, has an empty extension, and only an empty pattern
    // matches it. No built-in matches "x", so that lookup gives -1.
    AddOffsetEntry(table, "", 0x500, 0, false);
    EXPECT_EQ(LookupOffset(table, Path("saves/slot"), kSf2), 0x500);
    EXPECT_EQ(LookupOffset(table, Path("saves/slot."), kSf2), 0x500);
    EXPECT_EQ(LookupOffset(table, Path("saves/slot.x"), kSf2), -1);
}

TEST(FindOffsetEntry, MatchesThePatternTextExactlyForTheGame)
{
    OffsetTable table = BuiltIns();
    AddOffsetEntry(table, "zs3", 0x2A0, 0, false);
    AddOffsetEntry(table, "zs3", 0x2B0, 1, false);
    // The result is the entry's index in the table. The built-ins take indices 0 to 4, so the two
    // added "zs3" entries sit at 5 and 6.
    EXPECT_EQ(FindOffsetEntry(table, "gs*", kSf2), 0u);
    EXPECT_EQ(FindOffsetEntry(table, "gs*", kSf), 1u);
    EXPECT_EQ(FindOffsetEntry(table, "kes", kSf), std::nullopt);
    EXPECT_EQ(FindOffsetEntry(table, "gs0", kSf2), std::nullopt); // no wildcard here
    EXPECT_EQ(FindOffsetEntry(table, "GS*", kSf2), std::nullopt);
    EXPECT_EQ(FindOffsetEntry(table, "zs3", kSf2), 5u);
    EXPECT_EQ(FindOffsetEntry(table, "zs3", kSf), 6u);
}

TEST(AddOffsetEntry, KeepsEarlierEntriesInPlace)
{
    OffsetTable table = BuiltIns();
    // The returned reference is kept across 1000 further appends and then written through. The
    // table must therefore not move existing entries as it grows.
    OffsetEntry &first = AddOffsetEntry(table, "zs3", 0x2A0, 0, false);
    // Appended: "p" + text trips a false -Wrestrict of GCC 12 at -O3.
    for (int i = 0; i < 1000; ++i)
        AddOffsetEntry(table, std::string("p").append(std::to_string(i)), i, 0, false);
    first.roster_offset = 0x2B0; // changed in place, as the Add an Offset dialog does
    EXPECT_EQ(table[5].roster_offset, 0x2B0);
    EXPECT_EQ(table.back().pattern, "p999");
}

} // namespace

} // namespace tavrel
