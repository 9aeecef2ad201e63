#pragma once

#include "core/game_mode.h"

#include <cstdint>
#include <span>

namespace tavrel {

// Batch repairs of every record of a roster, including those of characters who
// have not joined. The roster span starts at the roster base and is read in the
// given game's layout; bytes after the 30th record are not touched. A span too
// short for all 30 records (no roster located, or one running past the end of
// the image) changes nothing, and the repair returns false.

// hp_now := hp_max and mp_now := mp_max, lowering a current value above its maximum.
bool HealAll(GameMode game, std::span<std::uint8_t> roster);

// exp := 99, whatever it held.
bool PrepareToLevel(GameMode game, std::span<std::uint8_t> roster);

// Clears the cracked state of every item slot and keeps the item and its
// equipped flag. A Shining Force no-item byte stays as it is.
bool FixAllEquipment(GameMode game, std::span<std::uint8_t> roster);

// "All of the above": HealAll, FixAllEquipment, PrepareToLevel.
bool ApplyAllRepairs(GameMode game, std::span<std::uint8_t> roster);

// The Affect All commands, in the order of their menu.
enum class Repair { Heal, Prepare, Fix, All };

// Runs one of the repairs above.
bool ApplyRepair(Repair repair, GameMode game, std::span<std::uint8_t> roster);

} // namespace tavrel
