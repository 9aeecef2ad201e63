#pragma once

#include "formats/container.h"
#include "formats/parsed.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tavrel {

// What decoded bytes hold, found from the bytes alone.
struct ContentLayout
{
    StateFormat format = StateFormat::Unknown;
    bool retroarch = false;         // inside a RASTATE wrapper
    std::optional<std::size_t> ram; // where the RAM starts in the content
    bool word_swapped = false;
};

struct StateFormatRow;

// Where a core state of the row's format keeps the 68000's RAM, relative to
// the state's first byte: none when it has no place for it. A damaged state
// gives a problem, which the caller puts after the format's name.
using RamParser = Parsed<std::optional<std::size_t>> (*)(const StateFormatRow &row,
                                                         std::span<const std::uint8_t> state);

// Everything the engine knows of one state format. An emulator's row has a
// parser; the Unknown and Battery rows only name theirs.
struct StateFormatRow
{
    StateFormat format;
    std::string_view magic; // the state's first bytes
    RamParser parse;
    // Tells a state written without the magic; the RAM's place when it is one.
    std::optional<std::size_t> (*without_magic)(std::span<const std::uint8_t> state);
    std::string_view name; // "Genesis Plus GX"
    std::string_view key;  // "genesis-plus-gx"
    // Where the RAM starts when the layout fixes it: the state's first bytes
    // then tell all there is to know of it.
    std::optional<std::size_t> ram;
    bool word_swapped; // RAM stored low byte first
};

const StateFormatRow &RowOf(StateFormat format);

// Reads the RASTATE wrapper, if there is one, and the core state in it:
// headers, blocks, sections and chunk headers, never the data in between. A
// damaged container of a recognised kind gives a one-line problem; bytes of
// no known kind are an Unknown layout.
[[nodiscard]] Parsed<ContentLayout> ParseContent(std::span<const std::uint8_t> content);

} // namespace tavrel
