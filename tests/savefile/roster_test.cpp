/*
 * Checks how a roster is located in a loaded save image, and the positions derived from its base.
 * The roster is found either at the table offset for the file's extension or by searching for a
 * character's name, and from its base come gold, the caravan count and list, and per-character
 * records. The fixture supplies image, offsets, game, roster, default_name and a log whose strings
 * match RecordingView's refreshes. Each test sets game and image, calls Locate or Continue, then
 * checks the positions and the order of refreshes. RosterTest registers the built-ins so that a
 * ".gs0" name finds its roster through the table.
 */
#include "savefile/roster.h"

#include "savefile/save_image.h"
#include "tests/savefile/session_fixture.h"
#include "tests/support/test_images.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavrel {

namespace {

constexpr GameMode kSf2 = GameMode::ShiningForce2;
constexpr GameMode kSf = GameMode::ShiningForce;
// A roster is 30 records, each 56 bytes for Shining Force II (1680 in all) or 40 bytes for Shining
// Force (1200). Fit checks against the image size use these lengths.
constexpr std::size_t kSf2RosterLength = 56 * 30;
constexpr std::size_t kSfRosterLength = 40 * 30;

// A plain image of `size` bytes of 0x11 with "BOWIE" at each given position.
std::vector<std::uint8_t> BowieAt(std::size_t size, std::initializer_list<std::size_t> positions)
{
    // The filler 0x11 is neither a name letter nor zero, so only the placed names give hits. A
    // search for an empty name, which stops at a zero byte, finds nothing.
    std::vector<std::uint8_t> bytes(size, 0x11);
    for (std::size_t p : positions)
        std::memcpy(bytes.data() + p, "BOWIE", 5);
    return bytes;
}

class RosterTest : public ::testing::Test, protected SessionFixture
{
protected:
    RosterTest() { RegisterBuiltInOffsets(offsets); }
};

TEST_F(RosterTest, AKnownExtensionTakesTheRosterFromTheTable)
{
    image = LoadedImage(Sf2Image(), "slot.gs0");
    // With false, the table entry for the extension is used and the name is searched only when no
    // entry applies.
    Locate("", false);
    EXPECT_EQ(roster.base, kSf2RosterBase);
    EXPECT_EQ(game, kSf2);
    EXPECT_EQ(roster.current, 0);
    // For Shining Force II, gold begins 3585 bytes past the base and the caravan count sits at
    // 3653, with the list starting just after it.
    EXPECT_EQ(roster.gold, kSf2RosterBase + 3585);
    EXPECT_EQ(roster.caravan_count, kSf2RosterBase + 3653);
    EXPECT_EQ(roster.caravan_list, kSf2RosterBase + 3654);
    EXPECT_EQ(log,
              (std::vector<std::string>{"ShowCharacter", "FillCharacterList 0", "ShowCaravan 0"}));
    EXPECT_EQ(ReadGold(image, roster), 100000u);
    EXPECT_EQ(ReadCaravanCount(image, roster, kSf2), 2);
}

TEST_F(RosterTest, ShiningForcePositionsHaveGoldInFrontAndNoCaravan)
{
    game = kSf;
    image = LoadedImage(SfImage(), "slot.gs0");
    Locate("", false);
    EXPECT_EQ(roster.base, kSfRosterBase);
    // Shining Force keeps gold three bytes before the base and has no caravan, so each caravan
    // read or write fails and no ShowCaravan refresh is logged.
    EXPECT_EQ(roster.gold, kSfRosterBase - 3);
    EXPECT_EQ(roster.caravan_count, std::nullopt);
    EXPECT_EQ(roster.caravan_list, std::nullopt);
    EXPECT_EQ(log, (std::vector<std::string>{"ShowCharacter", "FillCharacterList 0"}));
    EXPECT_EQ(ReadGold(image, roster), 1234u);
    EXPECT_EQ(ReadCaravanCount(image, roster, kSf), std::nullopt);
    EXPECT_EQ(CaravanList(image, roster, kSf), std::nullopt);
    EXPECT_FALSE(WriteCaravanCount(image, roster, kSf, 1));
}

TEST_F(RosterTest, SearchIgnoresTheTableAndFindsTheTypedName)
{
    image = LoadedImage(Sf2Image(), "slot.gs0");
    // This copy lies before the table roster, so finding it shows that search mode ignores the
    // table. The typed name also becomes default_name.
    std::memcpy(image.bytes.data() + 100, "SARAH", 5); // earlier than the roster
    Locate("SARAH", true);
    EXPECT_EQ(roster.base, 100u);
    EXPECT_EQ(default_name, "SARAH");
}

TEST_F(RosterTest, SearchAndContinueWalkTheHitsWithoutWrapping)
{
    // ".bin" matches no built-in pattern. After the last hit, Continue leaves the base where it is
    // and logs no refresh, rather than going back to 1000.
    image = LoadedImage(BowieAt(20000, {1000, 5000}), "slot.bin");
    Locate("BOWIE", true);
    EXPECT_EQ(roster.base, 1000u);
    Continue("BOWIE");
    EXPECT_EQ(roster.base, 5000u);
    log.clear();
    Continue("BOWIE");
    EXPECT_EQ(roster.base, 5000u);
    EXPECT_TRUE(log.empty());
}

TEST_F(RosterTest, ContinueStartsTwoBytesPastTheBase)
{
    // "AAAA" stands at 0, 1 and 2: Continue from 0 skips the hit at 1.
    std::vector<std::uint8_t> bytes(4000, 0x11);
    // "AAAAAA" at bytes 0 to 5 gives "AAAA" hits at 0, 1 and 2.
    std::memcpy(bytes.data(), "AAAAAA", 6);
    image = LoadedImage(bytes, "slot.bin");
    Locate("AAAA", true);
    EXPECT_EQ(roster.base, 0u);
    Continue("AAAA");
    EXPECT_EQ(roster.base, 2u);
}

TEST_F(RosterTest, TheNameIsComparedCaseSensitively)
{
    image = LoadedImage(Sf2Image(), "slot.bin");
    // A failed search logs no refresh, yet default_name still takes the typed text.
    Locate("bowie", true);
    EXPECT_FALSE(roster.Located());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(default_name, "bowie"); // taken even though nothing was found
}

TEST_F(RosterTest, AnEmptyNameFindsTheFirstZeroByteAndKeepsTheDefaultName)
{
    image = LoadedImage(Sf2Image(), "slot.bin");
    // An empty name matches at the first zero byte, and default_name keeps its previous value.
    Locate("", true);
    EXPECT_EQ(roster.base, kSf2RosterBase + 5); // the padding after "BOWIE"
    EXPECT_EQ(default_name, "BOWIE");
}

TEST_F(RosterTest, ANameCutOffByTheEndIsNoHit)
{
    std::vector<std::uint8_t> bytes(4000, 0x11);
    std::memcpy(bytes.data() + 3997, "BOW", 3);
    image = LoadedImage(bytes, "slot.bin");
    // The whole name must lie inside the range. "BOWIE" at 3997 would need bytes up to 4001 of a
    // 4000-byte image, while "BOW" ends exactly at the end, and an empty name matches even at
    // position 4000.
    EXPECT_FALSE(NameMatchesAt(ScanRange(image), "BOWIE", 3997));
    EXPECT_TRUE(NameMatchesAt(ScanRange(image), "BOW", 3997));
    EXPECT_TRUE(NameMatchesAt(ScanRange(image), "", 4000));
    EXPECT_EQ(FindName(ScanRange(image), "BOWIE", 0), std::nullopt);
}

TEST_F(RosterTest, NothingIsFoundWithoutAFileOrInBytesThatDidNotLoad)
{
    // No image has been loaded yet, so nothing can be located.
    Locate("BOWIE", true);
    EXPECT_FALSE(roster.Located());

    image = LoadedImage(Sf2Image(), "slot.bin");
    Locate("BOWIE", true);
    ASSERT_EQ(roster.base, kSf2RosterBase);
    // With loaded cleared, Continue keeps the base, and a new Locate fails even though the bytes
    // are still there.
    image.loaded = false;
    Continue("BOWIE");
    EXPECT_EQ(roster.base, kSf2RosterBase);
    Locate("BOWIE", true);
    EXPECT_FALSE(roster.Located());
}

TEST_F(RosterTest, ALocationAttemptClearsEveryPosition)
{
    image = LoadedImage(Sf2Image(), "slot.gs0");
    Locate("", false);
    roster.current = 7;
    roster.dialog_record = 3;
    // A failed Locate resets every derived position, so the reads and writes that depend on them
    // fail afterwards.
    Locate("NOBODY", true);
    EXPECT_FALSE(roster.Located());
    EXPECT_EQ(roster.current, std::nullopt);
    EXPECT_EQ(roster.dialog_record, std::nullopt);
    EXPECT_EQ(roster.gold, std::nullopt);
    EXPECT_EQ(roster.caravan_list, std::nullopt);
    EXPECT_EQ(RecordSpan(image, roster, kSf2, 0), std::nullopt);
    EXPECT_FALSE(WriteGold(image, roster, 1));
}

TEST_F(RosterTest, TableOffsetsOfZeroOrMinusOneMeanNoEntry)
{
    image = LoadedImage(BowieAt(20000, {3000}), "slot.zz0");
    // An offset of 0 or -1 counts as no entry, so Locate falls back to the name search and finds
    // the hit at 3000.
    for (std::int32_t offset : {0, -1}) {
        SCOPED_TRACE(offset);
        offsets.clear();
        AddOffsetEntry(offsets, "zz0", offset, 0, false);
        Locate("BOWIE", false);
        EXPECT_EQ(roster.base, 3000u);
    }
}

TEST_F(RosterTest, ATableOffsetWithoutRoomForTheRosterIsRefused)
{
    image = LoadedImage(BowieAt(20000, {3000}), "slot.zz0");
    // The cases are a negative offset, one byte past the last fitting base (20000 - 1680 + 1 =
    // 18321), and the int32 maximum, which must not overflow when the roster length is added.
    for (std::int32_t offset :
         {-5, 20000 - static_cast<std::int32_t>(kSf2RosterLength) + 1, 0x7FFFFFFF}) {
        SCOPED_TRACE(offset);
        offsets.clear();
        AddOffsetEntry(offsets, "zz0", offset, 0, false);
        Locate("BOWIE", false);
        EXPECT_FALSE(roster.Located()); // and no name search instead
        EXPECT_TRUE(log.empty());
    }
    // The last fitting base, 18320, ends exactly at the end of the image and is accepted.
    offsets[0].roster_offset = 20000 - static_cast<std::int32_t>(kSf2RosterLength);
    Locate("BOWIE", false);
    EXPECT_EQ(roster.base, 20000 - kSf2RosterLength);
}

TEST_F(RosterTest, AHitWithoutRoomForTheRosterIsSkipped)
{
    const std::size_t size = 20000;
    // last_fit is 20000 - 1680 = 18320. A hit at 18321 cannot hold the 1680-byte roster, and with
    // hits at 18320 and 18325 Continue finds no later one that fits.
    const std::size_t last_fit = size - kSf2RosterLength;
    image = LoadedImage(BowieAt(size, {last_fit + 1}), "slot.bin");
    Locate("BOWIE", true);
    EXPECT_FALSE(roster.Located());

    image = LoadedImage(BowieAt(size, {last_fit, last_fit + 5}), "slot.bin");
    Locate("BOWIE", true);
    EXPECT_EQ(roster.base, last_fit);
    Continue("BOWIE");
    EXPECT_EQ(roster.base, last_fit);

    // 18321 + 1200 = 19521, so the Shining Force roster fits at that base.
    game = kSf; // the shorter Shining Force roster fits there
    image = LoadedImage(BowieAt(size, {last_fit + 1}), "slot.bin");
    Locate("BOWIE", true);
    EXPECT_EQ(roster.base, last_fit + 1);
}

TEST_F(RosterTest, GoldBeforeTheStartOfTheFileIsLeftUnset)
{
    game = kSf;
    // Gold at base - 3 needs a base of at least 3. At base 3, the last case, gold sits at byte 0
    // and receives the three bytes 12 34 56.
    for (std::size_t base : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(base);
        image = LoadedImage(BowieAt(4000, {base}), "slot.bin");
        Locate("BOWIE", true);
        ASSERT_EQ(roster.base, base);
        EXPECT_EQ(roster.gold, base < 3 ? std::nullopt : std::optional<std::size_t>(0));
        EXPECT_EQ(WriteGold(image, roster, 0x123456), base == 3);
    }
    EXPECT_EQ(image.bytes[0], 0x12);
    EXPECT_EQ(image.bytes[2], 0x56);
}

TEST_F(RosterTest, Sf2GoldAndCaravanNearTheEndAreLeftUnset)
{
    struct Case
    {
        std::size_t tail; // bytes from the roster base to the end of the image
        bool gold, caravan;
    };
    // Gold needs tail ≥ 3585 + 3 = 3588. The caravan needs 3718 bytes, which is 64 bytes from the
    // list start at 3654. With less room, each read and write of that part fails.
    const Case cases[] = {
        {kSf2RosterLength, false, false},
        {3587, false, false},
        {3588, true, false},
        {3717, true, false},
        {3718, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tail);
        image = LoadedImage(BowieAt(100 + c.tail, {100}), "slot.bin");
        Locate("BOWIE", true);
        ASSERT_EQ(roster.base, 100u);
        EXPECT_EQ(roster.gold.has_value(), c.gold);
        EXPECT_EQ(ReadGold(image, roster).has_value(), c.gold);
        EXPECT_EQ(roster.caravan_count.has_value(), c.caravan);
        EXPECT_EQ(CaravanList(image, roster, kSf2).has_value(), c.caravan);
        EXPECT_EQ(WriteCaravanCount(image, roster, kSf2, 1), c.caravan);
    }
}

TEST_F(RosterTest, RecordsFollowTheCurrentGamesLayout)
{
    image = LoadedImage(Sf2Image(), "slot.gs0");
    Locate("", false);
    // Record 29 of Shining Force II starts at 29 × 56 = 1624. Indices 30 and -1 are refused.
    auto last = RecordSpan(image, roster, kSf2, 29);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->data(), image.bytes.data() + kSf2RosterBase + 1624);
    EXPECT_EQ(last->size(), 56u);
    EXPECT_EQ(RecordSpan(image, roster, kSf2, 30), std::nullopt);
    EXPECT_EQ(RecordSpan(image, roster, kSf2, -1), std::nullopt);

    // After a switch of game without a new location, records are 40 bytes.
    auto sf_last = RecordSpan(image, roster, kSf, 29);
    ASSERT_TRUE(sf_last);
    EXPECT_EQ(sf_last->data(), image.bytes.data() + kSf2RosterBase + 1160);
    EXPECT_EQ(sf_last->size(), 40u);
    EXPECT_EQ(RosterSpan(image, roster, kSf)->size(), kSfRosterLength);
    EXPECT_EQ(CaravanList(image, roster, kSf), std::nullopt);
}

TEST_F(RosterTest, ASwitchToTheLongerLayoutNeverReachesPastTheEnd)
{
    game = kSf;
    const std::size_t size = 4000;
    // The base is 4000 - 1200 = 2800, so a 1680-byte Shining Force II roster would end at 4480.
    // Record 0 (2800 to 2856) still fits, but record 29 does not.
    image = LoadedImage(BowieAt(size, {size - kSfRosterLength}), "slot.bin");
    Locate("BOWIE", true);
    ASSERT_TRUE(roster.Located());
    EXPECT_EQ(RosterSpan(image, roster, kSf2), std::nullopt);
    EXPECT_TRUE(RecordSpan(image, roster, kSf2, 0));
    EXPECT_EQ(RecordSpan(image, roster, kSf2, 29), std::nullopt);
    EXPECT_EQ(CaravanList(image, roster, kSf2), std::nullopt); // never derived for SF II
}

TEST_F(RosterTest, GoldIsBigEndianAndKeepsTheLow24Bits)
{
    image = LoadedImage(Sf2Image(), "slot.gs0");
    Locate("", false);
    // Gold is stored big-endian in the three bytes from base + 3585, so 0xAB is dropped.
    ASSERT_TRUE(WriteGold(image, roster, 0xAB123456));
    EXPECT_EQ(image.bytes[kSf2RosterBase + 3584], 0); // top byte of the game's value untouched
    EXPECT_EQ(image.bytes[kSf2RosterBase + 3585], 0x12);
    EXPECT_EQ(image.bytes[kSf2RosterBase + 3587], 0x56);
    EXPECT_EQ(ReadGold(image, roster), 0x123456u);
}

TEST(FindName, ReturnsTheFirstHitInAscendingOrder)
{
    // The 'B' filler gives partial prefixes but no full "BOWIE" other than the two placed copies.
    // FindName returns the first hit at or after the start. An empty name finds the zero byte at
    // 200, and an empty range finds nothing.
    std::vector<std::uint8_t> bytes(300, 'B');
    std::memcpy(bytes.data() + 250, "BOWIE", 5);
    std::memcpy(bytes.data() + 120, "BOWIE", 5);
    bytes[200] = 0;
    EXPECT_EQ(FindName(bytes, "BOWIE", 0), 120u);
    EXPECT_EQ(FindName(bytes, "BOWIE", 120), 120u);
    EXPECT_EQ(FindName(bytes, "BOWIE", 121), 250u);
    EXPECT_EQ(FindName(bytes, "BOWIE", 251), std::nullopt);
    EXPECT_EQ(FindName(bytes, "BOWIE", 1000), std::nullopt);
    EXPECT_EQ(FindName(bytes, "", 0), 200u);
    EXPECT_EQ(FindName({}, "", 0), std::nullopt);
}

} // namespace

} // namespace tavrel
