#pragma once

#include "formats/container.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What decoded bytes hold, found from the bytes alone.
struct ContentLayout
{
    StateFormat format = StateFormat::Unknown;
    bool retroarch = false;         // inside a RASTATE wrapper
    std::optional<std::size_t> ram; // where the RAM starts in the content
    bool word_swapped = false;
};

// Reads the RASTATE wrapper, if there is one, and the core state in it:
// headers, blocks, sections and chunk headers, never the data in between. A
// damaged container of a recognised kind gives a one-line problem; bytes of
// no known kind are an Unknown layout.
[[nodiscard]] std::string ParseContent(std::span<const std::uint8_t> content,
                                       ContentLayout &layout);
