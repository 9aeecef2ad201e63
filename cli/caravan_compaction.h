#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Keeps the caravan's used entries in front after entry `position` was set,
// as the editor's caravan panel does: an item put on a free entry joins the
// end of the used ones, an item removed closes its gap. Only the list's own
// entries are read or written, whatever the count says.
void CompactCaravan(std::span<std::uint8_t> list, std::uint8_t &count, std::size_t position);
