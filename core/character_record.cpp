/*
 * Converts the bytes of one character record to names, numeric fields, item slots and spell slots
 * and back, taking offsets and widths from the game's layout tables. Shining Force keeps an item's
 * cracked flag inside the item byte and marks empty item and spell slots with a reserved byte,
 * while the other games keep the crack state in a separate byte per slot.
 */
#include "core/character_record.h"

#include "core/byte_codec.h"

#include <algorithm>

namespace tavrel {

namespace {

std::uint8_t Bit(bool on, std::uint8_t bit)
{
    return on ? bit : std::uint8_t{0};
}

} // namespace

std::string ReadName(std::span<const std::uint8_t> record)
{
    // A record shorter than kNameReadLength is read only up to its end.
    const auto shown = record.first(std::min(kNameReadLength, record.size()));
    const auto end = std::find(shown.begin(), shown.end(), std::uint8_t{0});
    return std::string(shown.begin(), end);
}

void WriteName(std::span<std::uint8_t> record, std::string_view name)
{
    // Always writes exactly kNameWriteLength bytes: a longer name is cut, a shorter one is
    // zero-filled, and a full-length name has no zero after it.
    for (std::size_t i = 0; i < kNameWriteLength; ++i)
        record[i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : std::uint8_t{0};
}

std::optional<unsigned> ReadField(GameMode game, std::span<const std::uint8_t> record, Field field)
{
    const std::optional<FieldSpec> spec = FieldLayout(game, field);
    if (!spec)
        return std::nullopt;
    // Two-byte fields are high byte first, so bytes 01 2C read as 300.
    if (spec->width == 2)
        return ReadBe16(record.subspan(spec->offset).first<2>());
    return record[spec->offset];
}

bool WriteField(GameMode game, std::span<std::uint8_t> record, Field field, unsigned value)
{
    const std::optional<FieldSpec> spec = FieldLayout(game, field);
    if (!spec)
        return false;
    if (spec->width == 2)
        WriteBe16(record.subspan(spec->offset).first<2>(), value);
    else
        record[spec->offset] = static_cast<std::uint8_t>(value);
    return true;
}

ItemSlot ReadItemSlot(GameMode game, std::span<const std::uint8_t> record, int slot)
{
    const std::uint8_t b = record[ItemByteOffset(game, slot)];
    const bool equipped = (b & kEquippedBit) != 0;
    const int code = b & ItemCodeMask(game);
    if (game == GameMode::ShiningForce) {
        // The no-item byte is matched whole before any of its bits are read as flags.
        if (b == kEmptySlotByte)
            return {.code = EmptyItemCode(game)};
        return {.code = code, .equipped = equipped, .cracked = (b & kCrackedBit) != 0};
    }
    // In the other games a slot counts as cracked only when its crack byte equals kCrackedByte
    // exactly.
    const bool cracked = record[*CrackByteOffset(game, slot)] == kCrackedByte;
    return {.code = code, .equipped = equipped, .cracked = cracked};
}

void WriteItemSlot(GameMode game, std::span<std::uint8_t> record, int slot, ItemSlot item)
{
    const auto code =
        static_cast<std::uint8_t>(static_cast<unsigned>(item.code) & ItemCodeMask(game));
    std::uint8_t &b = record[ItemByteOffset(game, slot)];
    if (game == GameMode::ShiningForce) {
        const auto flags = Bit(item.cracked, kCrackedBit) | Bit(item.equipped, kEquippedBit);
        // The equipped and cracked flags are dropped for an empty item, which is always written as
        // the reserved byte.
        b = code == EmptyItemCode(game) ? kEmptySlotByte : static_cast<std::uint8_t>(code | flags);
        return;
    }
    // Bit gives kCrackedByte or 0 here, so an uncracked item clears its crack byte.
    record[*CrackByteOffset(game, slot)] = Bit(item.cracked, kCrackedByte);
    b = static_cast<std::uint8_t>(code | Bit(item.equipped, kEquippedBit));
}

SpellSlot ReadSpellSlot(GameMode game, std::span<const std::uint8_t> record, int slot)
{
    const std::uint8_t a = record[SpellByteOffset(game, slot)];
    if (a == kEmptySlotByte && game == GameMode::ShiningForce)
        return {.level = 0, .code = NoneSpellCode(game)};
    // Outside Shining Force the reserved byte still reads as level 0, with its masked bits as the
    // code.
    const int level = a == kEmptySlotByte ? 0 : a >> kSpellLevelShift;
    return {.level = level, .code = a & kSpellCodeMask};
}

void WriteSpellSlot(GameMode game, std::span<std::uint8_t> record, int slot,
                    std::optional<int> code, int level)
{
    if (!code)
        return;
    const unsigned c = static_cast<unsigned>(*code) & kSpellCodeMask;
    std::uint8_t &a = record[SpellByteOffset(game, slot)];
    if (game == GameMode::ShiningForce && c == static_cast<unsigned>(NoneSpellCode(game))) {
        a = kEmptySlotByte;
        return;
    }
    // The level is cut to two bits, so level 5 is stored as level 1.
    a = static_cast<std::uint8_t>((static_cast<unsigned>(level) & 3u) << kSpellLevelShift | c);
}

} // namespace tavrel
