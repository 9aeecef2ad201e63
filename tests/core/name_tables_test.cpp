/*
 * Tests the per-game class, item and spell name tables and the shared spell-level and caravan
 * tables. It checks their sizes and sample entries, which entries may be blank, where the
 * empty-item and no-spell entries sit, and the NameForCode and CodeForName lookups. Entries are
 * compared exactly as stored, so spellings that look odd are expected text.
 */
#include "core/name_tables.h"

#include "core/record_layout.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tavrel {

namespace {

TEST(NameTables, SizesPerGame)
{
    const NameTables &sf = NameTablesFor(GameMode::ShiningForce);
    const NameTables &sf2 = NameTablesFor(GameMode::ShiningForce2);
    EXPECT_EQ(sf.class_names.size(), 32u);
    EXPECT_EQ(sf.item_names.size(), 64u);
    EXPECT_EQ(sf.spell_names.size(), 17u);
    EXPECT_EQ(sf2.class_names.size(), 32u);
    EXPECT_EQ(sf2.item_names.size(), 128u);
    EXPECT_EQ(sf2.spell_names.size(), 64u);
    EXPECT_EQ(SpellLevelNames().size(), 4u);
    EXPECT_EQ(CaravanItemNames().size(), 128u);
}

TEST(NameTables, SpotEntriesAsTheGamesSpellThem)
{
    struct Case
    {
        std::span<const std::string_view> table;
        int code;
        std::string_view text;
    };
    const NameTables &sf = NameTablesFor(GameMode::ShiningForce);
    const NameTables &sf2 = NameTablesFor(GameMode::ShiningForce2);
    // Class names may repeat: "SKNT" is at both 3 and 24, so a lookup by name returns only 3, as
    // CodeForNameFindsTheFirstExactMatch expects.
    const Case cases[] = {
        {sf.class_names, 0, "SDMN"},
        {sf.class_names, 3, "SKNT"},
        {sf.class_names, 24, "SKNT"},
        {sf.class_names, 31, "MGCR"},
        {sf2.class_names, 1, "KNTE"},
        {sf2.class_names, 31, "RDBN"},
        {sf.item_names, 0, "Medical Herb"},
        {sf.item_names, 5, "Power Potion"},
        {sf.item_names, 54, "Guardina Staff"},
        {sf.item_names, 62, "Buster Shot"},
        {sf.item_names, 63, "Empty"},
        {sf2.item_names, 5, "Fairy powder"},
        {sf2.item_names, 37, "Bttle axe"},
        {sf2.item_names, 56, "Wodden Stick"},
        {sf2.item_names, 106, "Thieve's Dagger"},
        {sf2.item_names, 126, "Chirrup Sandals"},
        {sf2.item_names, 127, "Empty"},
        {sf.spell_names, 3, "Quick"},
        {sf.spell_names, 9, "Blaze"},
        {sf.spell_names, 14, "dummy"},
        {sf.spell_names, 16, "- None -"},
        {sf2.spell_names, 3, "Boost"},
        {sf2.spell_names, 43, "Oddeye"},
        {sf2.spell_names, 63, "- None -"},
        {SpellLevelNames(), 0, "1"},
        {SpellLevelNames(), 3, "4"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NameForCode(c.table, c.code), c.text) << c.code;
}

// Only the unnamed Shining Force II spells 44-62 are blank; a stray empty
// entry elsewhere would shift every code after it.
TEST(NameTables, BlankEntriesAreOnlyTheUnnamedSpells)
{
    for (GameMode game : {GameMode::ShiningForce, GameMode::ShiningForce2}) {
        const NameTables &t = NameTablesFor(game);
        for (auto table : {t.class_names, t.item_names, t.spell_names}) {
            for (std::size_t code = 0; code < table.size(); ++code) {
                // The loop copies each span, so the spell table is recognised by comparing data
                // pointers. Only ShiningForce2 spell codes 44 to 62 may be blank.
                const bool unnamed_spell = game == GameMode::ShiningForce2 &&
                                           table.data() == t.spell_names.data() && code >= 44 &&
                                           code <= 62;
                EXPECT_EQ(table[code].empty(), unnamed_spell) << GameName(game) << " " << code;
                if (!table[code].empty()) {
                    // Named entries must not start or end with a space. CodeForName matches
                    // exactly, so "Medical Herb " is expected not to be found.
                    EXPECT_NE(table[code].front(), ' ') << table[code];
                    EXPECT_NE(table[code].back(), ' ') << table[code];
                }
            }
        }
    }
}

TEST(NameTables, SpecialCodesNameEmptyAndNone)
{
    for (GameMode game : {GameMode::ShiningForce, GameMode::ShiningForce2}) {
        const NameTables &t = NameTablesFor(game);
        // The empty-item code is the last index of the item table: 63 in a 64-entry table and 127
        // in a 128-entry table.
        EXPECT_EQ(t.item_names.size(), static_cast<std::size_t>(EmptyItemCode(game)) + 1);
        EXPECT_EQ(t.item_names[static_cast<std::size_t>(EmptyItemCode(game))], "Empty");
        EXPECT_EQ(t.spell_names[static_cast<std::size_t>(NoneSpellCode(game))], "- None -");
    }
}

TEST(NameTables, CaravanAlwaysUsesShiningForce2Items)
{
    const auto caravan = CaravanItemNames();
    const auto sf2 = NameTablesFor(GameMode::ShiningForce2).item_names;
    EXPECT_TRUE(std::equal(caravan.begin(), caravan.end(), sf2.begin(), sf2.end()));
}

TEST(NameTables, CodeForNameFindsTheFirstExactMatch)
{
    const NameTables &sf = NameTablesFor(GameMode::ShiningForce);
    const NameTables &sf2 = NameTablesFor(GameMode::ShiningForce2);
    EXPECT_EQ(CodeForName(sf.class_names, "SKNT"), 3);
    EXPECT_EQ(CodeForName(sf.item_names, "Empty"), 63);
    EXPECT_EQ(CodeForName(sf2.item_names, "Bttle axe"), 37);
    // An empty name finds 44, the first of the blank ShiningForce2 spell entries. The lookup is
    // sensitive to case, spelling and spaces, so none of the four names below is found.
    EXPECT_EQ(CodeForName(sf2.spell_names, ""), 44);
    EXPECT_EQ(CodeForName(sf2.spell_names, "- None -"), 63);
    EXPECT_EQ(CodeForName(SpellLevelNames(), "3"), 2);
    for (std::string_view bad : {"medical herb", "Battle axe", "Medical Herb ", "SKNT2"})
        EXPECT_FALSE(CodeForName(sf2.item_names, bad)) << bad;
}

TEST(NameTables, CodesOutsideATableHaveNoName)
{
    const NameTables &sf = NameTablesFor(GameMode::ShiningForce);
    // Codes past either end of a table, such as 32 for a 32-entry class table, 17 or 63 for a
    // 17-entry spell table, or -1, give no name.
    EXPECT_FALSE(NameForCode(sf.class_names, 32));
    EXPECT_FALSE(NameForCode(sf.spell_names, 17));
    EXPECT_FALSE(NameForCode(sf.spell_names, 63));
    EXPECT_FALSE(NameForCode(sf.item_names, -1));
}

} // namespace

} // namespace tavrel
