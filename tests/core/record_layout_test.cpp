/*
 * Checks the per-game record layout tables against each other and against fixed offsets. One test
 * claims every byte of a record through the name, field, slot and unlabelled-byte lookups, so a
 * gap or overlap in any table fails. Others pin which fields Shining Force lacks, that field names
 * map back to their fields, how unlabelled-byte positions map to offsets in each game, and the
 * roster size.
 */
#include "core/record_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace tavrel {

namespace {

// The loop-based tests run over these games, so adding a GameMode here brings it into their
// checks.
constexpr GameMode kGames[] = {GameMode::ShiningForce2, GameMode::ShiningForce};

// Every byte of a record belongs to exactly one thing: the name (with its
// never-written byte 7), a field, a slot byte or an unlabelled byte. A wrong
// offset in any table shows up as a gap or an overlap.
TEST(RecordLayout, EveryByteHasExactlyOneOwner)
{
    for (GameMode game : kGames) {
        SCOPED_TRACE(GameName(game));
        const std::size_t size = ProfileFor(game).record_size;
        // Counts how often each byte is claimed: a gap leaves a 0 and an overlap gives 2 or more.
        std::vector<int> owners(size, 0);
        const auto claim = [&](std::size_t offset, std::size_t width) {
            // A failing ASSERT inside the lambda returns only from the lambda, which keeps the
            // loop below from indexing past the end of owners while the test still fails.
            ASSERT_LE(offset + width, size) << "offset " << offset;
            for (std::size_t i = offset; i < offset + width; ++i)
                ++owners[i];
        };
        // Claims bytes 0 through kNameWriteLength: the written name plus the one byte after it.
        claim(0, kNameWriteLength + 1);
        for (const FieldRow &row : kFieldRows) {
            // A field the game does not have gives an empty optional and claims nothing.
            if (const auto spec = FieldLayout(game, row.field))
                claim(spec->offset, spec->width);
        }
        for (int k = 0; k < kItemSlotCount; ++k) {
            claim(ItemByteOffset(game, k), 1);
            // Only some games have a crack byte for a slot, so it is claimed only when the lookup
            // gives one.
            if (const auto crack = CrackByteOffset(game, k))
                claim(*crack, 1);
            claim(SpellByteOffset(game, k), 1);
        }
        // Walks every position of the shared unlabelled table and skips those this game has no
        // byte for.
        for (std::size_t position = 0; position < kUnlabelledBytes.size(); ++position) {
            if (const auto offset = UnlabelledByteOffset(game, position))
                claim(*offset, 1);
        }
        for (std::size_t i = 0; i < size; ++i)
            EXPECT_EQ(owners[i], 1) << "byte " << i;
    }
}

TEST(RecordLayout, FieldsMissingFromShiningForce)
{
    for (Field f : {Field::att_mod, Field::def_mod, Field::agi_mod, Field::mov_mod, Field::kills,
                    Field::defeats}) {
        EXPECT_FALSE(FieldLayout(GameMode::ShiningForce, f)) << FieldName(f);
        EXPECT_TRUE(FieldLayout(GameMode::ShiningForce2, f)) << FieldName(f);
    }
    // Shining Force packs its fields more tightly: att_base sits at 12 and exp at 17, each one
    // byte wide.
    EXPECT_EQ(FieldLayout(GameMode::ShiningForce, Field::att_base), (FieldSpec{12, 1}));
    EXPECT_EQ(FieldLayout(GameMode::ShiningForce, Field::exp), (FieldSpec{17, 1}));
    EXPECT_EQ(FieldLayout(GameMode::ShiningForce2, Field::defeats), (FieldSpec{54, 2}));
}

TEST(RecordLayout, FieldNamesRoundTrip)
{
    for (const FieldRow &row : kFieldRows)
        EXPECT_EQ(FieldFromName(FieldName(row.field)), row.field) << row.name;
    EXPECT_EQ(FieldName(Field::hp_max), "hp_max");
    EXPECT_EQ(FieldName(Field::mov_mod), "mov_mod");
    // Matching is exact: an empty string, a different case, a space, a prefix or trailing
    // whitespace are all rejected, and "name" is not a Field at all.
    for (std::string_view bad : {"", "HP_MAX", "hp max", "att", "name", "hp_max "})
        EXPECT_FALSE(FieldFromName(bad)) << bad;
}

TEST(RecordLayout, UnlabelledBytesByPosition)
{
    struct Case
    {
        std::size_t position;
        std::optional<std::size_t> shining_force2;
        std::optional<std::size_t> shining_force;
    };
    // An empty optional means the game has no unlabelled byte at that position; from 15 upward,
    // including the largest size_t, neither game has one.
    const Case cases[] = {
        {0, 8, 8},
        {2, 26, 16},
        {3, 27, std::nullopt},
        {6, 30, 34},
        {11, 47, 39},
        {12, 49, std::nullopt},
        {13, 52, std::nullopt},
        {14, 53, std::nullopt},
        {15, std::nullopt, std::nullopt},
        {24, std::nullopt, std::nullopt},
        {std::size_t(-1), std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(UnlabelledByteOffset(GameMode::ShiningForce2, c.position), c.shining_force2);
        EXPECT_EQ(UnlabelledByteOffset(GameMode::ShiningForce, c.position), c.shining_force);
    }
}

TEST(RecordLayout, RosterSpansThirtyRecords)
{
    // The last record starts at R + 1624 (II) and R + 1160 (I).
    EXPECT_EQ(RosterSize(GameMode::ShiningForce2), 1624u + 56u);
    // 1200 is 30 records of 40 bytes, just as 1680 is 30 records of 56.
    EXPECT_EQ(RosterSize(GameMode::ShiningForce), 1160u + 40u);
}

} // namespace

} // namespace tavrel
