/*
 * Turns a number into upper-case hexadecimal text for showing offsets.
 */
#include "core/hex_text.h"

#include <charconv>
#include <iterator>
#include <limits>

namespace tavrel {

std::string Hex(std::uint64_t value)
{
    // Sixteen digits of four bits each hold any 64-bit value, so to_chars never fails.
    char text[std::numeric_limits<std::uint64_t>::digits / 4];
    const auto result = std::to_chars(std::begin(text), std::end(text), value, 16);
    std::string hex(text, result.ptr);
    for (char &c : hex)
        c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    return hex;
}

} // namespace tavrel
