#pragma once

#include "core/game_mode.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrel {

// Byte map of one CharacterRecord. Offsets are within the record; multi-byte
// numbers are unsigned and big-endian.
//
//   Shining Force II (56 bytes)           Shining Force (40 bytes)
//    0-6   name, zero padded               0-6   name, zero padded
//    7     ends a 7-character name         7     ends a 7-character name
//    8-9   unlabelled                      8-9   unlabelled
//   10     class_code                     10     class_code
//   11     level                          11     level
//   12-13  hp_max                         12-15  att, def, agi, mov
//   14-15  hp_now                         16     unlabelled
//   16     mp_max                         17     exp
//   17     mp_now                         18-19  hp_max
//   18-25  att, def, agi, mov:            20-21  hp_now
//          base then modified             22     mp_max
//   26-31  unlabelled                     23     mp_now
//   32-39  item slots: crack, item byte   24-25  unlabelled
//   40-43  spell slots                    26-29  item slots
//   44-47  unlabelled                     30-33  spell slots
//   48     exp                            34-39  unlabelled
//   49     unlabelled
//   50-51  kills
//   52-53  unlabelled
//   54-55  defeats

// Numeric fields with a labelled control. Shining Force has one value per
// statistic: its att, def, agi and mov are the *_base fields.
enum class Field {
    class_code,
    level,
    hp_max,
    hp_now,
    mp_max,
    mp_now,
    att_base,
    att_mod,
    def_base,
    def_mod,
    agi_base,
    agi_mod,
    mov_base,
    mov_mod,
    exp,
    kills,
    defeats,
};

struct FieldSpec
{
    std::size_t offset;
    std::size_t width; // 1 or 2 bytes

    friend constexpr bool operator==(const FieldSpec &, const FieldSpec &) = default;
};

struct FieldRow
{
    Field field;
    std::string_view name;
    std::optional<FieldSpec> shining_force2;
    std::optional<FieldSpec> shining_force;
};

// One row per Field, in the order of the enum: field, name, then the
// position in Shining Force II and in Shining Force.
inline constexpr std::array kFieldRows{
    FieldRow{Field::class_code, "class_code", FieldSpec{10, 1}, FieldSpec{10, 1}},
    FieldRow{Field::level, "level", FieldSpec{11, 1}, FieldSpec{11, 1}},
    FieldRow{Field::hp_max, "hp_max", FieldSpec{12, 2}, FieldSpec{18, 2}},
    FieldRow{Field::hp_now, "hp_now", FieldSpec{14, 2}, FieldSpec{20, 2}},
    FieldRow{Field::mp_max, "mp_max", FieldSpec{16, 1}, FieldSpec{22, 1}},
    FieldRow{Field::mp_now, "mp_now", FieldSpec{17, 1}, FieldSpec{23, 1}},
    FieldRow{Field::att_base, "att_base", FieldSpec{18, 1}, FieldSpec{12, 1}},
    FieldRow{Field::att_mod, "att_mod", FieldSpec{19, 1}, std::nullopt},
    FieldRow{Field::def_base, "def_base", FieldSpec{20, 1}, FieldSpec{13, 1}},
    FieldRow{Field::def_mod, "def_mod", FieldSpec{21, 1}, std::nullopt},
    FieldRow{Field::agi_base, "agi_base", FieldSpec{22, 1}, FieldSpec{14, 1}},
    FieldRow{Field::agi_mod, "agi_mod", FieldSpec{23, 1}, std::nullopt},
    FieldRow{Field::mov_base, "mov_base", FieldSpec{24, 1}, FieldSpec{15, 1}},
    FieldRow{Field::mov_mod, "mov_mod", FieldSpec{25, 1}, std::nullopt},
    FieldRow{Field::exp, "exp", FieldSpec{48, 1}, FieldSpec{17, 1}},
    FieldRow{Field::kills, "kills", FieldSpec{50, 2}, std::nullopt},
    FieldRow{Field::defeats, "defeats", FieldSpec{54, 2}, std::nullopt},
};

constexpr bool FieldRowsInEnumOrder()
{
    for (std::size_t i = 0; i < kFieldRows.size(); ++i) {
        if (kFieldRows[i].field != static_cast<Field>(i))
            return false;
    }
    return true;
}
static_assert(FieldRowsInEnumOrder());

// nullopt: the game has no such field.
constexpr std::optional<FieldSpec> FieldLayout(GameMode game, Field field)
{
    const FieldRow &row = kFieldRows[static_cast<std::size_t>(field)];
    return game == GameMode::ShiningForce ? row.shining_force : row.shining_force2;
}

constexpr std::string_view FieldName(Field field)
{
    return kFieldRows[static_cast<std::size_t>(field)].name;
}

constexpr std::optional<Field> FieldFromName(std::string_view name)
{
    for (const FieldRow &row : kFieldRows) {
        if (row.name == name)
            return row.field;
    }
    return std::nullopt;
}

// The name is written as at most 7 bytes (0-6); byte 7 is never written, so a
// name shown from the record may run on to byte 9.
inline constexpr std::size_t kNameWriteLength = 7;
inline constexpr std::size_t kNameReadLength = 10;

inline constexpr int kItemSlotCount = 4;
inline constexpr int kSpellSlotCount = 4;

// Slot encodings; these values reach disk.
inline constexpr std::uint8_t kEquippedBit = 0x80;   // item byte, both games
inline constexpr std::uint8_t kCrackedBit = 0x40;    // Shining Force item byte
inline constexpr std::uint8_t kCrackedByte = 0x80;   // Shining Force II crack byte, exact value
inline constexpr std::uint8_t kEmptySlotByte = 0xFF; // Shining Force: no item, no spell
inline constexpr unsigned kSpellLevelShift = 6;
inline constexpr std::uint8_t kSpellCodeMask = 0x3F;

// "Empty" in the item names of the game.
constexpr int EmptyItemCode(GameMode game)
{
    return game == GameMode::ShiningForce ? 63 : 127;
}

// "- None -" in the spell names of the game.
constexpr int NoneSpellCode(GameMode game)
{
    return game == GameMode::ShiningForce ? 16 : 63;
}

// Bits of the item byte that carry the item code.
constexpr std::uint8_t ItemCodeMask(GameMode game)
{
    return game == GameMode::ShiningForce ? 0x3F : 0x7F;
}

constexpr std::size_t ItemByteOffset(GameMode game, int slot)
{
    assert(slot >= 0 && slot < kItemSlotCount);
    const auto k = static_cast<std::size_t>(slot);
    return game == GameMode::ShiningForce ? 26 + k : 33 + 2 * k;
}

// nullopt in Shining Force, whose cracked flag is a bit of the item byte.
constexpr std::optional<std::size_t> CrackByteOffset(GameMode game, int slot)
{
    assert(slot >= 0 && slot < kItemSlotCount);
    if (game == GameMode::ShiningForce)
        return std::nullopt;
    return 32 + 2 * static_cast<std::size_t>(slot);
}

constexpr std::size_t SpellByteOffset(GameMode game, int slot)
{
    assert(slot >= 0 && slot < kSpellSlotCount);
    const auto k = static_cast<std::size_t>(slot);
    return game == GameMode::ShiningForce ? 30 + k : 40 + k;
}

// The bytes without a labelled control, edited as plain numbers in the
// raw-values dialog, in the order it shows them: the record byte in each game,
// none where Shining Force has no such byte.
struct UnlabelledByteRow
{
    std::size_t shining_force2;
    std::optional<std::size_t> shining_force;
};

inline constexpr std::array kUnlabelledBytes{
    UnlabelledByteRow{8, 8},   UnlabelledByteRow{9, 9},   UnlabelledByteRow{26, 16},
    UnlabelledByteRow{27, {}}, UnlabelledByteRow{28, 24}, UnlabelledByteRow{29, 25},
    UnlabelledByteRow{30, 34}, UnlabelledByteRow{31, 35}, UnlabelledByteRow{44, 36},
    UnlabelledByteRow{45, 37}, UnlabelledByteRow{46, 38}, UnlabelledByteRow{47, 39},
    UnlabelledByteRow{49, {}}, UnlabelledByteRow{52, {}}, UnlabelledByteRow{53, {}},
};

// The record byte at `position` of the table; nullopt where the game has none
// and past the end of the table.
constexpr std::optional<std::size_t> UnlabelledByteOffset(GameMode game, std::size_t position)
{
    if (position >= kUnlabelledBytes.size())
        return std::nullopt;
    const UnlabelledByteRow &row = kUnlabelledBytes[position];
    return game == GameMode::ShiningForce ? row.shining_force : row.shining_force2;
}

// Bytes of the 30 records together, from the roster base.
constexpr std::size_t RosterSize(GameMode game)
{
    return static_cast<std::size_t>(kRosterCount) * ProfileFor(game).record_size;
}

} // namespace tavrel
