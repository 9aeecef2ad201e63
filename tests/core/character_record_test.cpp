/*
 * Tests reading and writing the parts of one character record: name, numeric fields, item slots
 * and spell slots, for each game layout. Write tests start from PatternedRecord, write a value,
 * check the stored bytes at a known offset, and use ExpectChangedOnly to prove that nothing else
 * moved. Read tests set bytes directly and compare the decoded result. Rewrite tests read a slot
 * and write it straight back, showing which unusual encodings are replaced by a normal form.
 */
#include "core/character_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A record of the game whose bytes all differ, so a write to a wrong offset
// shows up as an unexpected change.
Bytes PatternedRecord(GameMode game)
{
    Bytes record(ProfileFor(game).record_size);
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint8_t>(0x11 * i + 3);
    return record;
}

void ExpectChangedOnly(const Bytes &before, const Bytes &after,
                       std::initializer_list<std::size_t> allowed)
{
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Any byte whose index is not listed in `allowed` must be the same before and after.
        if (std::find(allowed.begin(), allowed.end(), i) == allowed.end()) {
            EXPECT_EQ(before[i], after[i]) << "byte " << i << " changed";
        }
    }
}

// Item slot 1 lives at bytes 34 (crack) and 35 in Shining Force II, byte 27 in
// Shining Force; spell slot 1 at byte 41 and byte 31.
constexpr int kSlot = 1;
constexpr std::size_t kSf2Crack = 34, kSf2Item = 35, kSfItem = 27;
constexpr std::size_t kSf2Spell = 41, kSfSpell = 31;

TEST(CharacterName, ReadStopsAtZeroOrTenBytes)
{
    struct Case
    {
        const char *label;
        std::vector<std::uint8_t> bytes; // from byte 0; the rest of the record is zero
        std::string name;
    };
    // Reading stops at the first zero byte or after ten bytes, whichever comes first. "ABCDEFGH"
    // runs past byte 7 to byte 8's zero, "ten at most" drops the eleventh letter, and bytes above
    // 0x7F are passed through unchanged.
    const Case cases[] = {
        {"short", {'B', 'O', 'W', 'I', 'E', 0, 'X'}, "BOWIE"},
        {"empty", {0, 'X', 'Y'}, ""},
        {"seven, byte 7 zero", {'C', 'H', 'E', 'S', 'T', 'E', 'R', 0, 'Q'}, "CHESTER"},
        {"runs into byte 7", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0, 'Q'}, "ABCDEFGH"},
        {"ten at most", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K'}, "ABCDEFGHIJ"},
        {"8-bit bytes kept", {0xE9, 0x01, 0xFF, 0}, "\xE9\x01\xFF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Bytes record(ProfileFor(GameMode::ShiningForce).record_size, 0);
        std::copy(c.bytes.begin(), c.bytes.end(), record.begin());
        EXPECT_EQ(ReadName(record), c.name);
    }
}

TEST(CharacterName, WritesSevenBytesZeroPaddedAndNeverByteSeven)
{
    struct Case
    {
        std::string name;
        Bytes first_seven;
    };
    // Only bytes 0 to 6 are written. A shorter name is padded with zeros, "LONGERNAME" is cut to
    // its first seven bytes, and byte 7 keeps its pattern value in every case.
    const Case cases[] = {
        {"SARAH", {'S', 'A', 'R', 'A', 'H', 0, 0}},
        {"", {0, 0, 0, 0, 0, 0, 0}},
        {"CHESTER", {'C', 'H', 'E', 'S', 'T', 'E', 'R'}},
        {"LONGERNAME", {'L', 'O', 'N', 'G', 'E', 'R', 'N'}},
        {"\xE9t\xE9", {0xE9, 't', 0xE9, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes before = PatternedRecord(GameMode::ShiningForce2);
        Bytes record = before;
        WriteName(record, c.name);
        EXPECT_EQ(Bytes(record.begin(), record.begin() + 7), c.first_seven);
        ExpectChangedOnly(before, record, {0, 1, 2, 3, 4, 5, 6});
    }
}

TEST(CharacterName, SevenCharacterNameShowsByteSevenOn)
{
    Bytes record = PatternedRecord(GameMode::ShiningForce);
    // Because the write never touches byte 7, the leftover 'S' there joins the seven written
    // letters when the name is read back, up to byte 8's zero.
    record[7] = 'S';
    record[8] = 0;
    WriteName(record, "CHESTER");
    EXPECT_EQ(ReadName(record), "CHESTERS");
}

TEST(CharacterField, ReadsAndWritesBigEndianLowBits)
{
    struct Case
    {
        GameMode game;
        Field field;
        unsigned value;
        Bytes stored; // at the field's offset
        std::size_t offset;
        unsigned read_back;
    };
    // Each case gives the bytes stored at `offset` and the value read back, which is the written
    // value cut to the field's width. 70000 is 0x11170, so its low 16 bits, 0x1170 = 4464, are
    // stored. 300 in a one-byte field stores 44 (300 - 256), and 256 stores 0.
    const Case cases[] = {
        {GameMode::ShiningForce2, Field::hp_max, 999, {0x03, 0xE7}, 12, 999},
        {GameMode::ShiningForce, Field::hp_max, 999, {0x03, 0xE7}, 18, 999},
        {GameMode::ShiningForce2, Field::hp_now, 70000, {0x11, 0x70}, 14, 4464},
        {GameMode::ShiningForce2, Field::mp_max, 300, {44}, 16, 44},
        {GameMode::ShiningForce, Field::exp, 120, {120}, 17, 120},
        {GameMode::ShiningForce2, Field::exp, 256, {0}, 48, 0},
        {GameMode::ShiningForce2, Field::kills, 0x1234, {0x12, 0x34}, 50, 0x1234},
        {GameMode::ShiningForce2, Field::defeats, 65535, {0xFF, 0xFF}, 54, 65535},
        {GameMode::ShiningForce, Field::mov_base, 7, {7}, 15, 7},
        {GameMode::ShiningForce2, Field::mov_mod, 7, {7}, 25, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(GameName(c.game)) + " " + std::string(FieldName(c.field)));
        const Bytes before = PatternedRecord(c.game);
        Bytes record = before;
        EXPECT_TRUE(WriteField(c.game, record, c.field, c.value));
        EXPECT_EQ(Bytes(record.begin() + c.offset, record.begin() + c.offset + c.stored.size()),
                  c.stored);
        EXPECT_EQ(ReadField(c.game, record, c.field), c.read_back);
        // Two-byte fields may change their offset and the next byte; one-byte fields may change
        // only their offset.
        if (c.stored.size() == 2)
            ExpectChangedOnly(before, record, {c.offset, c.offset + 1});
        else
            ExpectChangedOnly(before, record, {c.offset});
    }
}

TEST(CharacterField, ReadsHundredsFromTwoBytes)
{
    Bytes record = PatternedRecord(GameMode::ShiningForce2);
    // 0x01 0x2C read high byte first gives 256 + 44 = 300.
    record[12] = 0x01;
    record[13] = 0x2C;
    EXPECT_EQ(ReadField(GameMode::ShiningForce2, record, Field::hp_max), 300u);
}

TEST(CharacterField, ShiningForceLacksModifiedKillsAndDefeats)
{
    // These fields have no offset in the ShiningForce layout. Reads must return nullopt, and
    // writes must return false without touching any byte.
    for (Field f : {Field::att_mod, Field::def_mod, Field::agi_mod, Field::mov_mod, Field::kills,
                    Field::defeats}) {
        SCOPED_TRACE(FieldName(f));
        const Bytes before = PatternedRecord(GameMode::ShiningForce);
        Bytes record = before;
        EXPECT_EQ(ReadField(GameMode::ShiningForce, record, f), std::nullopt);
        EXPECT_FALSE(WriteField(GameMode::ShiningForce, record, f, 5));
        EXPECT_EQ(record, before);
    }
}

TEST(ItemSlot, ReadsSpecialValues)
{
    struct Case
    {
        GameMode game;
        std::uint8_t crack; // Shining Force II only
        std::uint8_t item;
        ItemSlot slot;
    };
    // In ShiningForce2, the crack flag is set only when the crack byte is exactly 0x80; bit 7 of
    // the item byte marks equipped and its low 7 bits are the code. In ShiningForce, the item byte
    // holds everything: bit 7 is equipped, bit 6 is cracked, and the low 6 bits are the code. The
    // exception is 0xFF, which reads as code 63 with both flags clear.
    const Case cases[] = {
        {GameMode::ShiningForce2, 0x80, 0x85, {5, true, true}},
        {GameMode::ShiningForce2, 0x00, 0x7F, {127, false, false}},
        {GameMode::ShiningForce2, 0x01, 0x05, {5, false, false}}, // only 0x80 is cracked
        {GameMode::ShiningForce2, 0xFF, 0x05, {5, false, false}},
        {GameMode::ShiningForce2, 0x00, 0xFF, {127, true, false}}, // "Empty", equipped
        {GameMode::ShiningForce, 0, 0xC5, {5, true, true}},
        {GameMode::ShiningForce, 0, 0x45, {5, false, true}},
        {GameMode::ShiningForce, 0, 0x85, {5, true, false}},
        {GameMode::ShiningForce, 0, 0xFF, {63, false, false}}, // no item
        {GameMode::ShiningForce, 0, 0x7F, {63, false, true}},
        {GameMode::ShiningForce, 0, 0xBF, {63, true, false}},
        {GameMode::ShiningForce, 0, 0x3F, {63, false, false}},
        {GameMode::ShiningForce, 0, 0x00, {0, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(GameName(c.game)) + " item byte " + std::to_string(c.item));
        Bytes record = PatternedRecord(c.game);
        if (c.game == GameMode::ShiningForce2) {
            record[kSf2Crack] = c.crack;
            record[kSf2Item] = c.item;
        } else {
            record[kSfItem] = c.item;
        }
        EXPECT_EQ(ReadItemSlot(c.game, record, kSlot), c.slot);
    }
}

TEST(ItemSlot, WritesSpecialValues)
{
    struct Case
    {
        GameMode game;
        ItemSlot slot;
        std::uint8_t crack; // Shining Force II only
        std::uint8_t item;
    };
    // Writes use the same encoding. ShiningForce2 puts 0x80 or 0 in the crack byte and masks the
    // code to 7 bits, so 200 (0xC8) gives 0x48. ShiningForce masks the code to 6 bits, so 69
    // (0x45) gives 0x05, and it writes code 63 as 0xFF whatever the flags are.
    const Case cases[] = {
        {GameMode::ShiningForce2, {5, true, true}, 0x80, 0x85},
        {GameMode::ShiningForce2, {5, true, false}, 0x00, 0x85},
        {GameMode::ShiningForce2, {127, true, false}, 0x00, 0xFF},
        {GameMode::ShiningForce2, {0, false, true}, 0x80, 0x00},
        {GameMode::ShiningForce2, {200, false, false}, 0x00, 0x48}, // code kept off bit 7
        {GameMode::ShiningForce, {5, true, true}, 0, 0xC5},
        {GameMode::ShiningForce, {5, false, true}, 0, 0x45},
        {GameMode::ShiningForce, {0, false, false}, 0, 0x00},
        {GameMode::ShiningForce, {63, false, false}, 0, 0xFF},
        {GameMode::ShiningForce, {63, true, true}, 0, 0xFF},   // "Empty" ignores the flags
        {GameMode::ShiningForce, {69, false, false}, 0, 0x05}, // code kept off bit 6
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(GameName(c.game)) + " code " + std::to_string(c.slot.code));
        const Bytes before = PatternedRecord(c.game);
        Bytes record = before;
        WriteItemSlot(c.game, record, kSlot, c.slot);
        if (c.game == GameMode::ShiningForce2) {
            EXPECT_EQ(record[kSf2Crack], c.crack);
            EXPECT_EQ(record[kSf2Item], c.item);
            ExpectChangedOnly(before, record, {kSf2Crack, kSf2Item});
        } else {
            EXPECT_EQ(record[kSfItem], c.item);
            ExpectChangedOnly(before, record, {kSfItem});
        }
    }
}

// Reading a slot and writing it back unchanged, as a write of any other slot
// of the character does.
TEST(ItemSlot, RewriteNormalisesOddBytes)
{
    struct Case
    {
        GameMode game;
        std::uint8_t crack, item;
        std::uint8_t crack_after, item_after;
    };
    // A round trip keeps normal bytes. A ShiningForce2 crack byte other than 0x80 becomes 0.
    // ShiningForce's 0x7F and 0xBF, which both read as code 63, come back as 0xFF.
    const Case cases[] = {
        {GameMode::ShiningForce2, 0x01, 0x05, 0x00, 0x05},
        {GameMode::ShiningForce2, 0x80, 0x85, 0x80, 0x85},
        {GameMode::ShiningForce2, 0x00, 0xFF, 0x00, 0xFF},
        {GameMode::ShiningForce, 0, 0x7F, 0, 0xFF},
        {GameMode::ShiningForce, 0, 0xBF, 0, 0xFF},
        {GameMode::ShiningForce, 0, 0xC5, 0, 0xC5},
        {GameMode::ShiningForce, 0, 0xFF, 0, 0xFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(GameName(c.game)) + " item byte " + std::to_string(c.item));
        Bytes record = PatternedRecord(c.game);
        const std::size_t item = c.game == GameMode::ShiningForce ? kSfItem : kSf2Item;
        record[item] = c.item;
        if (c.game == GameMode::ShiningForce2)
            record[kSf2Crack] = c.crack;
        WriteItemSlot(c.game, record, kSlot, ReadItemSlot(c.game, record, kSlot));
        EXPECT_EQ(record[item], c.item_after);
        if (c.game == GameMode::ShiningForce2) {
            EXPECT_EQ(record[kSf2Crack], c.crack_after);
        }
    }
}

TEST(SpellSlot, ReadsSpecialValues)
{
    struct Case
    {
        GameMode game;
        std::uint8_t byte;
        SpellSlot slot;
    };
    // The top two bits give the level index and the low six give the code; for example, 0xEC =
    // 0b11101100 gives level 3 and code 44. In both games, 0xFF reads as level 0 with that game's
    // none code, 16 or 63. ShiningForce codes above 16, such as 17 or 62, are returned as read.
    const Case cases[] = {
        {GameMode::ShiningForce2, 0x43, {1, 3}},  // level "2", "Boost"
        {GameMode::ShiningForce, 0x43, {1, 3}},   // level "2", "Quick"
        {GameMode::ShiningForce2, 0xFF, {0, 63}}, // level "1", "- None -"
        {GameMode::ShiningForce, 0xFF, {0, 16}},  // no spell: "- None -", level "1"
        {GameMode::ShiningForce2, 0x3F, {0, 63}},
        {GameMode::ShiningForce2, 0xEC, {3, 44}}, // an unnamed spell
        {GameMode::ShiningForce, 0x50, {1, 16}},
        {GameMode::ShiningForce, 0x11, {0, 17}}, // a code without a name
        {GameMode::ShiningForce, 0xFE, {3, 62}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(GameName(c.game)) + " spell byte " + std::to_string(c.byte));
        Bytes record = PatternedRecord(c.game);
        record[c.game == GameMode::ShiningForce ? kSfSpell : kSf2Spell] = c.byte;
        EXPECT_EQ(ReadSpellSlot(c.game, record, kSlot), c.slot);
    }
}

TEST(SpellSlot, WritesSpecialValues)
{
    struct Case
    {
        GameMode game;
        std::optional<int> code;
        int level;
        std::uint8_t byte;
    };
    constexpr std::uint8_t kBefore = 0x9A; // what the slot holds before the write
    // A write stores level << 6 | code, with the code masked to six bits, so 67 stores 3. In
    // ShiningForce, code 16 writes 0xFF at any level. ShiningForce2's code 63 is written plainly,
    // so level 0 gives 0x3F and level 3 gives 0xFF. A nullopt code leaves the slot's byte as it
    // was.
    const Case cases[] = {
        {GameMode::ShiningForce, 9, 1, 0x49},  // "Blaze" at level "2"
        {GameMode::ShiningForce, 16, 2, 0xFF}, // "- None -" at any level
        {GameMode::ShiningForce, 16, 0, 0xFF},
        {GameMode::ShiningForce, 0, 0, 0x00},
        {GameMode::ShiningForce2, 63, 0, 0x3F}, // "- None -" is no special byte
        {GameMode::ShiningForce2, 63, 3, 0xFF},
        {GameMode::ShiningForce2, 16, 3, 0xD0},
        {GameMode::ShiningForce2, 67, 0, 0x03},             // code kept off the level bits
        {GameMode::ShiningForce, std::nullopt, 2, kBefore}, // no selection keeps the byte
        {GameMode::ShiningForce2, std::nullopt, 0, kBefore},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(GameName(c.game)) + " code " +
                     std::to_string(c.code.value_or(-1)));
        const std::size_t offset = c.game == GameMode::ShiningForce ? kSfSpell : kSf2Spell;
        Bytes before = PatternedRecord(c.game);
        before[offset] = kBefore;
        Bytes record = before;
        WriteSpellSlot(c.game, record, kSlot, c.code, c.level);
        EXPECT_EQ(record[offset], c.byte);
        ExpectChangedOnly(before, record, {offset});
    }
}

TEST(SpellSlot, RewriteNormalisesNoSpellBytes)
{
    struct Case
    {
        GameMode game;
        std::uint8_t byte;
        std::uint8_t after;
    };
    // ShiningForce2's 0xFF reads as level 0, code 63, so it is written back as 0x3F. In
    // ShiningForce, any byte with code 16, such as 0x50 or 0xD0, is written back as 0xFF, while a
    // real spell like 0x43 is kept.
    const Case cases[] = {
        {GameMode::ShiningForce2, 0xFF, 0x3F}, {GameMode::ShiningForce, 0xFF, 0xFF},
        {GameMode::ShiningForce, 0x50, 0xFF},  {GameMode::ShiningForce, 0xD0, 0xFF},
        {GameMode::ShiningForce, 0x43, 0x43},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(GameName(c.game)) + " spell byte " + std::to_string(c.byte));
        const std::size_t offset = c.game == GameMode::ShiningForce ? kSfSpell : kSf2Spell;
        Bytes record = PatternedRecord(c.game);
        record[offset] = c.byte;
        const SpellSlot slot = ReadSpellSlot(c.game, record, kSlot);
        WriteSpellSlot(c.game, record, kSlot, slot.code, slot.level);
        EXPECT_EQ(record[offset], c.after);
    }
}

} // namespace

} // namespace tavrel
