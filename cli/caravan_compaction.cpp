/*
 * Keeps the Shining Force II caravan packed after one entry is set.
 */
#include "cli/caravan_compaction.h"

#include "core/game_mode.h"
#include "core/record_layout.h"

namespace {

const auto kEmpty = static_cast<std::uint8_t>(EmptyItemCode(GameMode::ShiningForce2));

} // namespace

void CompactCaravan(std::span<std::uint8_t> list, std::uint8_t &count, std::size_t position)
{
    const std::size_t used = count;
    const std::uint8_t code = list[position];
    // With count 3, an item set at entry 7 moves to entry 3 and count becomes 4.
    if (code != kEmpty && position >= used) {
        list[position] = kEmpty;
        list[used] = code;
        ++count;
    } else if (code == kEmpty && position < used) {
        // Later entries shift left by one, and the last list entry takes the empty code.
        for (std::size_t k = position; k < used && k < list.size(); ++k)
            list[k] = k + 1 < list.size() ? list[k + 1] : kEmpty;
        --count;
    }
}
