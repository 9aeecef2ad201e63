// Record bytes that the editor did not write: codes past the ends of the name
// tables, names with bytes beyond ASCII, rosters that end at the file's end.
#include "core/affect_all.h"
#include "core/character_record.h"
#include "core/name_tables.h"
#include "savefile/roster.h"
#include "savefile/roster_view.h"
#include "savefile/save_image.h"
#include "savefile/session.h"

#include <gtest/gtest.h>

#include <numeric>

namespace tavrel {

namespace {

constexpr GameMode kGames[] = {GameMode::ShiningForce2, GameMode::ShiningForce};

std::vector<std::uint8_t> RecordOf(GameMode game, std::uint8_t fill)
{
    return std::vector<std::uint8_t>(ProfileFor(game).record_size, fill);
}

// Every byte value in a class, item and spell byte: a code shown has a name
// exactly when it lies in its table, and writing back what is shown settles
// after one rewrite without touching any other byte.
TEST(RecordInput, EveryCodeByteShowsAndWritesBackWithinItsSlot)
{
    for (GameMode game : kGames) {
        SCOPED_TRACE(GameName(game));
        const NameTables &names = NameTablesFor(game);
        for (int value = 0; value < 256; ++value) {
            SCOPED_TRACE(value);
            std::vector<std::uint8_t> record = RecordOf(game, static_cast<std::uint8_t>(value));
            const unsigned class_code = *ReadField(game, record, Field::class_code);
            EXPECT_EQ(NameForCode(names.class_names, static_cast<int>(class_code)).has_value(),
                      class_code < names.class_names.size());

            const ItemSlot item = ReadItemSlot(game, record, 1);
            EXPECT_TRUE(NameForCode(names.item_names, item.code)); // 6 or 7 bits: all named
            const SpellSlot spell = ReadSpellSlot(game, record, 1);
            EXPECT_EQ(NameForCode(names.spell_names, spell.code).has_value(),
                      static_cast<std::size_t>(spell.code) < names.spell_names.size());

            std::vector<std::uint8_t> once = record;
            WriteItemSlot(game, once, 1, item);
            WriteSpellSlot(game, once, 1, spell.code, spell.level);
            std::vector<std::uint8_t> twice = once;
            WriteItemSlot(game, twice, 1, ReadItemSlot(game, once, 1));
            const SpellSlot again = ReadSpellSlot(game, once, 1);
            WriteSpellSlot(game, twice, 1, again.code, again.level);
            EXPECT_EQ(twice, once);
            for (std::size_t i = 0; i < record.size(); ++i) {
                const bool own = i == ItemByteOffset(game, 1) || i == SpellByteOffset(game, 1) ||
                                 i == CrackByteOffset(game, 1);
                EXPECT_TRUE(own || once[i] == record[i]) << "byte " << i;
            }
        }
    }
}

TEST(RecordInput, CodesChosenPastTheTablesNeverSetFlags)
{
    for (GameMode game : kGames) {
        SCOPED_TRACE(GameName(game));
        std::vector<std::uint8_t> record = RecordOf(game, 0);
        for (int code : {200, 1000, -1}) {
            WriteItemSlot(game, record, 0, ItemSlot{.code = code});
            const ItemSlot item = ReadItemSlot(game, record, 0);
            EXPECT_FALSE(item.equipped) << code;
            EXPECT_FALSE(item.cracked) << code;
            WriteSpellSlot(game, record, 0, code, 0);
            EXPECT_EQ(ReadSpellSlot(game, record, 0).level, 0) << code;
        }
    }
}

TEST(RecordInput, NamesWithBytesBeyondAsciiRoundTripAndAreFound)
{
    std::vector<std::uint8_t> high(128);
    std::iota(high.begin(), high.end(), std::uint8_t{0x80});
    for (std::size_t start = 0; start < high.size(); start += 7) {
        const std::string name(high.begin() + start,
                               high.begin() + std::min(start + 7, high.size()));
        std::vector<std::uint8_t> record(56, 0);
        WriteName(record, name);
        EXPECT_EQ(ReadName(record), name);

        std::vector<std::uint8_t> image(4000, 0x11);
        std::copy(name.begin(), name.end(), image.begin() + 2500);
        EXPECT_EQ(FindName(image, name, 0), 2500u);
    }
}

class NullView : public RosterView
{
public:
    void ShowCharacter() override {}
    void FillCharacterList(int) override {}
    void ShowCaravan(int) override {}
};

// A roster placed at every base from the middle of a small image to its very
// end, in both games and then read in the other game's layout: what is
// reachable lies inside the image, what is not is refused. The sanitized
// build watches the buffer's edges.
TEST(RecordInput, RostersNearTheEndNeverReachOutsideTheImage)
{
    for (GameMode game : kGames) {
        SCOPED_TRACE(GameName(game));
        Session session;
        session.image = LoadedImage(std::vector<std::uint8_t>(5000, 0x81), "slot.zz0");
        session.game = game;
        SaveImage &image = session.image;
        std::string default_name = "BOWIE";
        NullView view;
        int located = 0;
        for (std::int32_t base = 1; base <= 5000; ++base) { // 0 means no entry
            OffsetTable offsets;
            AddOffsetEntry(offsets, "zz0", base, static_cast<int>(game), false);
            Roster &roster = session.roster;
            RosterContext context{.session = session,
                                  .offsets = offsets,
                                  .typed_name = "BOWIE",
                                  .default_name = default_name,
                                  .view = view};
            LocateRoster(context, false);
            located += roster.Located();
            for (GameMode layout : {game, OtherGame(game)}) {
                for (int i = 0; i < kRosterCount; ++i) {
                    if (const auto record = RecordSpan(image, roster, layout, i)) {
                        WriteField(layout, *record, Field::hp_now, 999);
                        WriteItemSlot(layout, *record, 3, ItemSlot{.code = 5});
                    }
                }
                if (const auto all = RosterSpan(image, roster, layout)) {
                    EXPECT_TRUE(ApplyAllRepairs(layout, *all));
                }
                WriteGold(image, roster, 123);
                WriteCaravanCount(image, roster, layout, 9);
            }
        }
        EXPECT_EQ(located, 5000 - static_cast<int>(RosterSize(game)));
        EXPECT_EQ(image.bytes.size(), 5000u);
    }
}

} // namespace

} // namespace tavrel
