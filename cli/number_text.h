#pragma once

#include "core/hex_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// Numbers as the command line takes and shows them. The whole text must be
// the number: no sign, no spaces, nothing after the digits.

// Decimal, or hexadecimal after "0x"; none above 32 bits.
std::optional<std::uint32_t> ParseNumber(std::string_view text);

// Hexadecimal, with or without "0x", as offsets are written.
std::optional<std::uint64_t> ParseHexOffset(std::string_view text);

} // namespace tavrel
