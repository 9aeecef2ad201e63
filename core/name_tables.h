#pragma once

#include "core/game_mode.h"

#include <optional>
#include <span>
#include <string_view>

namespace tavrel {

// The texts behind the codes of a record, per game. A text's position in its
// table is the code the record stores; a code past the end has no name.
struct NameTables
{
    std::span<const std::string_view> class_names;
    std::span<const std::string_view> item_names;
    std::span<const std::string_view> spell_names;
};

const NameTables &NameTablesFor(GameMode game);

// "1" to "4", the same in both games.
std::span<const std::string_view> SpellLevelNames();

// The caravan exists in Shining Force II only, so its lists always show that
// game's item names.
std::span<const std::string_view> CaravanItemNames();

// The position of the first entry equal to name (case-sensitive).
std::optional<int> CodeForName(std::span<const std::string_view> table, std::string_view name);

// nullopt for a code outside the table.
std::optional<std::string_view> NameForCode(std::span<const std::string_view> table, int code);

} // namespace tavrel
