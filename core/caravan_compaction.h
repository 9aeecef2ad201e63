#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tavrel {

// Keeps the Shining Force II caravan's used entries in front after entry
// `position` of `list` was set: an item put on a free entry joins the end of
// the used ones, an item removed closes its gap. Only the list's own entries are read or written,
// whatever the count says. Returns the entry that now holds the set item (the
// one to select).
std::size_t CompactCaravan(std::span<std::uint8_t> list, std::uint8_t &count, std::size_t position);

} // namespace tavrel
