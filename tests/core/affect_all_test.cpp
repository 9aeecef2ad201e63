/*
 * Tests the roster-wide repairs HealAll, PrepareToLevel, FixAllEquipment and ApplyAllRepairs on a
 * byte vector of kRosterCount records plus spare tail bytes. Each test fills the roster with a
 * position-dependent pattern, runs a repair, and checks the target fields in every record. It then
 * calls ExpectChangedOnly to confirm that no byte outside the allowed per-game record offsets
 * changed, and that no tail byte changed. kGameCases supplies those offsets, so the same test
 * bodies cover both layouts. Further tests check that the combined repair equals the three single
 * repairs run in all six orders, and that a short or empty roster is refused and left untouched.
 */
#include "core/affect_all.h"

#include "core/character_record.h"
#include "core/record_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace tavrel {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Repair = bool (*)(GameMode, std::span<std::uint8_t>);

// A roster of 30 records followed by `tail` bytes that belong to no record.
// Every record differs from the others so that a write to the wrong record
// shows.
Bytes PatternedRoster(GameMode game, std::size_t tail = 0)
{
    // The vector holds the whole roster plus `tail` extra bytes, so a write past the roster's end
    // shows up as a changed tail byte.
    Bytes roster(RosterSize(game) + tail);
    for (std::size_t i = 0; i < roster.size(); ++i)
        roster[i] = static_cast<std::uint8_t>(i * 37 + i / 256 + 5);
    return roster;
}

std::span<std::uint8_t> Record(Bytes &roster, GameMode game, int index)
{
    const std::size_t size = ProfileFor(game).record_size;
    // Views record `index` in place, so writes through the span land in `roster`. (index + 1) *
    // record_size must not exceed the vector's size.
    return std::span(roster).subspan(static_cast<std::size_t>(index) * size, size);
}

// Offsets within a record that the repair may change.
void ExpectChangedOnly(GameMode game, const Bytes &before, const Bytes &after,
                       const std::set<std::size_t> &allowed)
{
    ASSERT_EQ(before.size(), after.size());
    const std::size_t size = ProfileFor(game).record_size;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const bool in_roster = i < RosterSize(game);
        // A byte may differ only if it lies inside the roster and its offset within its record (i
        // % size) is in `allowed`. For a record size s, byte s + 14 maps to offset 14 of record 1.
        // Tail bytes must never change.
        if (!in_roster || !allowed.contains(i % size)) {
            EXPECT_EQ(before[i], after[i]) << "byte " << i << " changed";
        }
    }
}

struct GameCase
{
    GameMode game;
    // For each game, the record offsets each repair may touch: heal_bytes for the current HP and
    // MP, level_bytes for EXP, and fix_bytes for the bytes that hold the cracked state.
    std::set<std::size_t> heal_bytes, level_bytes, fix_bytes;
};

// The order matters: later tests pick kGameCases[0] for ShiningForce2 and kGameCases[1] for
// ShiningForce.
const GameCase kGameCases[] = {
    {GameMode::ShiningForce2, {14, 15, 17}, {48}, {32, 34, 36, 38}},
    {GameMode::ShiningForce, {20, 21, 23}, {17}, {26, 27, 28, 29}},
};

TEST(HealAll, CopiesMaximaOntoCurrentValuesOfEveryRecord)
{
    for (const GameCase &c : kGameCases) {
        SCOPED_TRACE(GameName(c.game));
        Bytes roster = PatternedRoster(c.game, 16);
        const auto first = Record(roster, c.game, 0);
        // 0x012C is 300, so hp_now should read 300 afterwards. mp_now starts above mp_max to show
        // that the copy can also lower a value.
        WriteField(c.game, first, Field::hp_max, 0x012C);
        WriteField(c.game, first, Field::hp_now, 0x0005);
        WriteField(c.game, first, Field::mp_max, 10);
        WriteField(c.game, first, Field::mp_now, 20);
        const Bytes before = roster;

        EXPECT_TRUE(HealAll(c.game, roster));

        EXPECT_EQ(ReadField(c.game, first, Field::hp_now), 300u);
        EXPECT_EQ(ReadField(c.game, first, Field::mp_now), 10u);
        for (int i = 0; i < kRosterCount; ++i) {
            const auto record = Record(roster, c.game, i);
            EXPECT_EQ(ReadField(c.game, record, Field::hp_now),
                      ReadField(c.game, record, Field::hp_max));
            EXPECT_EQ(ReadField(c.game, record, Field::mp_now),
                      ReadField(c.game, record, Field::mp_max));
        }
        ExpectChangedOnly(c.game, before, roster, c.heal_bytes);
    }
}

TEST(PrepareToLevel, SetsExperienceOfEveryRecordTo99)
{
    for (const GameCase &c : kGameCases) {
        SCOPED_TRACE(GameName(c.game));
        Bytes roster = PatternedRoster(c.game, 16);
        WriteField(c.game, Record(roster, c.game, 0), Field::exp, 120);
        // Clearing record 29's name shows that the repair does not skip records based on their
        // name.
        WriteName(Record(roster, c.game, 29), ""); // not joined, changed all the same
        const Bytes before = roster;

        EXPECT_TRUE(PrepareToLevel(c.game, roster));

        for (int i = 0; i < kRosterCount; ++i)
            EXPECT_EQ(ReadField(c.game, Record(roster, c.game, i), Field::exp), 99u) << i;
        ExpectChangedOnly(c.game, before, roster, c.level_bytes);
    }
}

// In this layout EXP is byte 17 of record 0. Byte 48, the EXP offset of the other layout, must
// keep its pattern value.
TEST(PrepareToLevel, ShiningForceWritesByte17NotByte48)
{
    Bytes roster = PatternedRoster(GameMode::ShiningForce);
    const std::uint8_t byte48 = roster[48];
    EXPECT_TRUE(PrepareToLevel(GameMode::ShiningForce, roster));
    EXPECT_EQ(roster[17], 99);
    EXPECT_EQ(roster[48], byte48);
}

TEST(FixAllEquipment, ShiningForceClearsTheCrackedBitOnly)
{
    Bytes roster = PatternedRoster(GameMode::ShiningForce);
    // Items for records 0 and 1. Each `mended` byte is its input with bit 6 cleared, except 0xFF,
    // which reads as an empty slot and is kept as it is. For example, 0xC5 becomes 0x85, 0x40
    // becomes 0x00, and 0xBF, whose bit 6 is already clear, is unchanged.
    const std::array<std::array<std::uint8_t, 4>, 2> items{{
        {0xC5, 0x45, 0x85, 0xFF}, {0x7F, 0xBF, 0x3F, 0x40}, // "Empty" with flags keeps its code
    }};
    const std::array<std::array<std::uint8_t, 4>, 2> mended{{
        {0x85, 0x05, 0x85, 0xFF},
        {0x3F, 0xBF, 0x3F, 0x00},
    }};
    for (int r = 0; r < 2; ++r)
        std::copy(items[r].begin(), items[r].end(),
                  Record(roster, GameMode::ShiningForce, r).begin() + 26);
    const Bytes before = roster;

    EXPECT_TRUE(FixAllEquipment(GameMode::ShiningForce, roster));

    for (int r = 0; r < 2; ++r) {
        const auto record = Record(roster, GameMode::ShiningForce, r);
        EXPECT_TRUE(std::equal(mended[r].begin(), mended[r].end(), record.begin() + 26)) << r;
    }
    // Every slot of every record must read as not cracked afterwards, not only the slots of the
    // two edited records.
    for (int i = 0; i < kRosterCount; ++i) {
        for (int k = 0; k < kItemSlotCount; ++k)
            EXPECT_FALSE(
                ReadItemSlot(GameMode::ShiningForce, Record(roster, GameMode::ShiningForce, i), k)
                    .cracked);
    }
    ExpectChangedOnly(GameMode::ShiningForce, before, roster, kGameCases[1].fix_bytes);
}

TEST(FixAllEquipment, ShiningForce2ZeroesEveryCrackByte)
{
    Bytes roster = PatternedRoster(GameMode::ShiningForce2);
    const auto first = Record(roster, GameMode::ShiningForce2, 0);
    // 0x80 is the crack byte value that reads as cracked. Byte 34's 0x01 does not read as cracked,
    // yet it must still become 0. Byte 33 is slot 0's item byte and must keep 0x85.
    first[32] = 0x80;
    first[33] = 0x85;
    first[34] = 0x01;
    const Bytes before = roster;

    EXPECT_TRUE(FixAllEquipment(GameMode::ShiningForce2, roster));

    for (int i = 0; i < kRosterCount; ++i) {
        const auto record = Record(roster, GameMode::ShiningForce2, i);
        for (std::size_t crack : {32, 34, 36, 38})
            EXPECT_EQ(record[crack], 0) << "record " << i << " byte " << crack;
    }
    EXPECT_EQ(first[33], 0x85);
    ExpectChangedOnly(GameMode::ShiningForce2, before, roster, kGameCases[0].fix_bytes);
}

TEST(AffectAll, AllOfTheAboveEqualsTheThreeInAnyOrder)
{
    for (const GameCase &c : kGameCases) {
        SCOPED_TRACE(GameName(c.game));
        const Bytes start = PatternedRoster(c.game, 8);
        Bytes all = start;
        EXPECT_TRUE(ApplyAllRepairs(c.game, all));
        // This guards the equality checks below: they could not pass on an untouched roster,
        // because the combined repair has visibly changed it.
        EXPECT_NE(all, start);

        std::array<Repair, 3> order{HealAll, FixAllEquipment, PrepareToLevel};
        // next_permutation visits every order only when it starts from the sorted one. std::less<>
        // gives function pointers a total order, which the built-in operator< does not guarantee.
        std::sort(order.begin(), order.end(), std::less<>{});
        do {
            Bytes single = start;
            for (Repair repair : order)
                EXPECT_TRUE(repair(c.game, single));
            EXPECT_EQ(single, all);
        } while (std::next_permutation(order.begin(), order.end(), std::less<>{}));
    }
}

TEST(AffectAll, ShortRosterChangesNothing)
{
    for (const GameCase &c : kGameCases) {
        for (Repair repair : {HealAll, PrepareToLevel, FixAllEquipment, ApplyAllRepairs}) {
            Bytes roster = PatternedRoster(c.game);
            // The roster is one byte short of RosterSize. Each repair must return false and leave
            // every byte unchanged, and an empty span must be refused as well.
            roster.pop_back();
            const Bytes before = roster;
            EXPECT_FALSE(repair(c.game, roster)) << GameName(c.game);
            EXPECT_EQ(roster, before) << GameName(c.game);
            EXPECT_FALSE(repair(c.game, {})) << GameName(c.game);
        }
    }
}

} // namespace

} // namespace tavrel
