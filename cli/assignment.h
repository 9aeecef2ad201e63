#pragma once

#include "core/game_mode.h"
#include "core/record_layout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tavrel {

struct Session;

// One FIELD=VALUE of the set command, with its value already turned into the
// number or code that is stored. Numbers keep all their bits here; the
// engine's writers store the low 8, 16 or 24 bits, as the editor does.
struct SetName
{
    std::string text;
};
struct SetField
{
    Field field;
    std::uint32_t value;
};
// Changes one part of an item slot and keeps the others.
struct SetItem
{
    int slot;
    std::optional<std::uint32_t> code = std::nullopt;
    std::optional<bool> equipped = std::nullopt;
    std::optional<bool> cracked = std::nullopt;
};
// Changes the spell or its level index and keeps the other.
struct SetSpell
{
    int slot;
    std::optional<std::uint32_t> code = std::nullopt;
    std::optional<int> level = std::nullopt;
};
struct SetGold
{
    std::uint32_t value;
};
struct SetCaravanCount
{
    std::uint32_t value;
};
// Puts a code into one caravan entry, then keeps the used entries in front.
struct SetCaravanEntry
{
    int entry;
    std::uint32_t code;
};

using Assignment =
    std::variant<SetName, SetField, SetItem, SetSpell, SetGold, SetCaravanCount, SetCaravanEntry>;

// Reads "FIELD=VALUE" in the game's names; none, with the reason in problem,
// for a field the game lacks or a value that is neither a number nor a name.
std::optional<Assignment> ParseAssignment(std::string_view text, GameMode game,
                                          std::string &problem);

// Writes the assignment into the record of `character`, or into the party's
// gold or caravan; false, with the reason in problem, when those bytes lie
// outside the file.
bool ApplyAssignment(Session &save, int character, const Assignment &assignment,
                     std::string &problem);

} // namespace tavrel
