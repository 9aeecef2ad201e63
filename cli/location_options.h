#pragma once

#include "core/game_mode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

// How a command finds the roster of the files it is given.
struct LocationOptions
{
    // --game; otherwise the game whose party stands where the file's format
    // keeps it, else the editor's start-up game
    std::optional<GameMode> game;
    std::optional<std::uint64_t> offset; // --offset: this roster base, no table, no search
    std::optional<std::string> name;     // --name: search for this name, no table
    std::optional<int> slot;             // --slot: this slot of a battery save, from 1
};

} // namespace tavrel
