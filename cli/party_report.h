#pragma once

#include "core/character_record.h"
#include "core/game_mode.h"
#include "core/record_layout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

struct Session;

// One record as show prints it, decoded by the engine's codecs.
struct CharacterReport
{
    int index = 0;
    std::string name;
    // By Field; none for a field the game does not have.
    std::array<std::optional<unsigned>, kFieldRows.size()> fields{};
    std::array<ItemSlot, kItemSlotCount> items{};
    std::array<SpellSlot, kSpellSlotCount> spells{};

    std::optional<unsigned> Value(Field field) const
    {
        return fields[static_cast<std::size_t>(field)];
    }
};

// One slot of a battery save, numbered from 1 as the game does.
struct SlotReport
{
    int number = 0;
    bool in_use = false;
    bool checksum_ok = false;
};

// The located party of one save state.
struct PartyReport
{
    std::string path;
    std::string format;     // "BlastEm state", ...
    std::string format_key; // "blastem", ...
    std::string compression;
    std::vector<SlotReport> slots; // a battery save's, else none
    std::optional<int> slot;       // the slot shown
    GameMode game = GameMode::ShiningForce2;
    std::size_t roster_offset = 0;
    std::vector<CharacterReport> characters;
    std::optional<std::uint32_t> gold;         // none when it lies outside the file
    std::optional<std::uint8_t> caravan_count; // Shining Force II only
    std::vector<std::uint8_t> caravan;         // the 64 entries; empty without a caravan
};

PartyReport ReadParty(Session &save);

} // namespace tavrel
