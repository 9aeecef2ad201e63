/*
 * Lists the bytes that an edit changed. ChangedBytes compares two buffers of equal length.
 * KeptBytes copies regions before an edit and later compares each with the same region of the
 * image, giving image offsets. FormatByteChange prints one change in hex.
 */
#include "cli/byte_change.h"

#include "cli/number_text.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace tavrel {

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

void KeptBytes::Keep(std::span<const std::uint8_t> image, std::size_t offset, std::size_t length)
{
    const std::span<const std::uint8_t> part = image.subspan(offset, length);
    parts_.push_back({offset, std::vector<std::uint8_t>(part.begin(), part.end())});
}

std::vector<ByteChange> KeptBytes::Changes(std::span<const std::uint8_t> image) const
{
    std::vector<ByteChange> changes;
    for (const Part &part : parts_) {
        for (ByteChange change :
             ChangedBytes(part.bytes, image.subspan(part.offset, part.bytes.size()))) {
            // ChangedBytes counts from the part's start, so index 2 of a part kept at 0x100
            // becomes 0x102.
            change.offset += part.offset;
            changes.push_back(change);
        }
    }
    std::ranges::sort(changes, {}, &ByteChange::offset);
    // Overlapping parts report a byte once per part; after the sort, unique keeps the first entry
    // at each offset.
    const auto repeated = std::ranges::unique(changes, {}, &ByteChange::offset);
    changes.erase(repeated.begin(), repeated.end());
    return changes;
}

std::string FormatByteChange(const ByteChange &change)
{
    char bytes[16];
    std::snprintf(bytes, sizeof bytes, "%02X -> %02X", change.before, change.after);
    return Hex(change.offset) + ": " + bytes;
}

} // namespace tavrel
