/*
 * Implements the batch repairs by running a per-record lambda through ForEachRecord, which first
 * checks that the span covers the whole roster in the game's layout and then steps through it one
 * record_size at a time. ApplyRepair chooses by enum, and All chains the three repairs.
 */
#include "core/affect_all.h"

#include "core/character_record.h"
#include "core/record_layout.h"

namespace tavrel {

namespace {

// Runs repair on each of the 30 records, or on none when the span is short.
template <typename Repair>
bool ForEachRecord(GameMode game, std::span<std::uint8_t> roster, Repair repair)
{
    if (roster.size() < RosterSize(game))
        return false;
    const std::size_t size = ProfileFor(game).record_size;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kRosterCount); ++i)
        repair(roster.subspan(i * size, size));
    return true;
}

// Clears bit 6 directly instead of rewriting the slot: a cracked "Empty"
// (0x7F) becomes 0x3F, where rewriting the slot would turn it into 0xFF.
void MendShiningForceSlot(std::uint8_t &item_byte)
{
    if (item_byte != kEmptySlotByte)
        item_byte &= static_cast<std::uint8_t>(~kCrackedBit);
}

} // namespace

bool HealAll(GameMode game, std::span<std::uint8_t> roster)
{
    return ForEachRecord(game, roster, [game](std::span<std::uint8_t> record) {
        // The maximums are dereferenced unchecked, so every game's layout must have hp_max and
        // mp_max.
        WriteField(game, record, Field::hp_now, *ReadField(game, record, Field::hp_max));
        WriteField(game, record, Field::mp_now, *ReadField(game, record, Field::mp_max));
    });
}

bool PrepareToLevel(GameMode game, std::span<std::uint8_t> roster)
{
    return ForEachRecord(game, roster, [game](std::span<std::uint8_t> record) {
        WriteField(game, record, Field::exp, 99);
    });
}

bool FixAllEquipment(GameMode game, std::span<std::uint8_t> roster)
{
    return ForEachRecord(game, roster, [game](std::span<std::uint8_t> record) {
        for (int slot = 0; slot < kItemSlotCount; ++slot) {
            // Games with a separate crack byte clear it whole; Shining Force has none and keeps
            // the cracked flag inside the item byte.
            if (const auto crack = CrackByteOffset(game, slot))
                record[*crack] = 0;
            else
                MendShiningForceSlot(record[ItemByteOffset(game, slot)]);
        }
    });
}

bool ApplyAllRepairs(GameMode game, std::span<std::uint8_t> roster)
{
    // The && stops at the first false; all three check the same span size, so either all run or
    // none does.
    return HealAll(game, roster) && FixAllEquipment(game, roster) && PrepareToLevel(game, roster);
}

bool ApplyRepair(Repair repair, GameMode game, std::span<std::uint8_t> roster)
{
    switch (repair) {
    case Repair::Heal:
        return HealAll(game, roster);
    case Repair::Prepare:
        return PrepareToLevel(game, roster);
    case Repair::Fix:
        return FixAllEquipment(game, roster);
    case Repair::All:
        // All leaves the switch, so any value not handled above also runs every repair.
        break;
    }
    return ApplyAllRepairs(game, roster);
}

} // namespace tavrel
