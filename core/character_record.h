#pragma once

#include "core/game_mode.h"
#include "core/record_layout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrel {

// Reads and writes one CharacterRecord in place. A record argument spans the
// whole record of its game (ProfileFor(game).record_size bytes); the caller
// checks that it lies inside the image.

struct ItemSlot
{
    int code = 0;
    bool equipped = false;
    bool cracked = false;

    friend bool operator==(const ItemSlot &, const ItemSlot &) = default;
};

struct SpellSlot
{
    int level = 0; // index 0-3, shown as "1" to "4"
    int code = 0;

    friend bool operator==(const SpellSlot &, const SpellSlot &) = default;
};

// Bytes from 0 up to the first zero, at most kNameReadLength, kept as they are.
std::string ReadName(std::span<const std::uint8_t> record);

// Writes the first kNameWriteLength characters, zero padded; bytes 7-9 stay.
void WriteName(std::span<std::uint8_t> record, std::string_view name);

// nullopt when the game has no such field.
std::optional<unsigned> ReadField(GameMode game, std::span<const std::uint8_t> record, Field field);

// Stores the low 8 or 16 bits of value. False, with nothing written, when the
// game has no such field.
bool WriteField(GameMode game, std::span<std::uint8_t> record, Field field, unsigned value);

ItemSlot ReadItemSlot(GameMode game, std::span<const std::uint8_t> record, int slot);

// The code is cut to the bits of its game (7 or 6) so it never sets a flag.
// In Shining Force "Empty" is always written as the no-item byte.
void WriteItemSlot(GameMode game, std::span<std::uint8_t> record, int slot, ItemSlot item);

SpellSlot ReadSpellSlot(GameMode game, std::span<const std::uint8_t> record, int slot);

// Stores level * 64 + code (each cut to its bits). Shining Force writes
// "- None -" as the no-spell byte whatever the level. Without a code (a list
// with no selection) the slot keeps its byte.
void WriteSpellSlot(GameMode game, std::span<std::uint8_t> record, int slot,
                    std::optional<int> code, int level);

} // namespace tavrel
