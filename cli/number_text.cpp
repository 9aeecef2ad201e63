/*
 * Parses whole-text numbers with std::from_chars. Decimal or 0x hex gives a 32-bit value, and hex
 * offsets, with or without 0x, give a 64-bit one.
 */
#include "cli/number_text.h"

#include <charconv>

namespace tavrel {

namespace {

bool HasHexPrefix(std::string_view text)
{
    // Needing more than two characters leaves "0x" alone unprefixed; its parse then stops at the x
    // and fails.
    return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

template <typename T> std::optional<T> ParseWhole(std::string_view text, int base)
{
    T value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint32_t> ParseNumber(std::string_view text)
{
    if (HasHexPrefix(text))
        return ParseWhole<std::uint32_t>(text.substr(2), 16);
    return ParseWhole<std::uint32_t>(text, 10);
}

std::optional<std::uint64_t> ParseHexOffset(std::string_view text)
{
    return ParseWhole<std::uint64_t>(HasHexPrefix(text) ? text.substr(2) : text, 16);
}

} // namespace tavrel
