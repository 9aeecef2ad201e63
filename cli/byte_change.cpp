#include "cli/byte_change.h"

#include "cli/number_text.h"

#include <cassert>
#include <cstdio>

std::vector<ByteChange> ChangedBytes(std::span<const std::uint8_t> before,
                                     std::span<const std::uint8_t> after)
{
    assert(before.size() == after.size());
    std::vector<ByteChange> changes;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i])
            changes.push_back({.offset = i, .before = before[i], .after = after[i]});
    }
    return changes;
}

std::string FormatByteChange(const ByteChange &change)
{
    char bytes[16];
    std::snprintf(bytes, sizeof bytes, "%02X -> %02X", change.before, change.after);
    return Hex(change.offset) + ": " + bytes;
}
