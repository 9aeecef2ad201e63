/*
 * Moves one caravan entry so that entries 0 to count - 1 hold items and the rest stay empty,
 * keeping count in step.
 */
#include "core/caravan_compaction.h"

#include "core/game_mode.h"
#include "core/record_layout.h"

namespace tavrel {

namespace {

const auto kEmpty = static_cast<std::uint8_t>(EmptyItemCode(GameMode::ShiningForce2));

} // namespace

std::size_t CompactCaravan(std::span<std::uint8_t> list, std::uint8_t &count, std::size_t position)
{
    const std::size_t used = count;
    const std::uint8_t code = list[position];
    // With count 3 and an item set at entry 7, the item moves to entry 3, entry 7 is emptied,
    // count becomes 4 and 3 is returned.
    if (code != kEmpty && position >= used) {
        // used <= position < list.size(), so entry `used` exists.
        list[position] = kEmpty;
        list[used] = code;
        ++count;
        return used;
    }
    if (code == kEmpty && position < used) {
        for (std::size_t k = position; k < used && k < list.size(); ++k)
            list[k] = k + 1 < list.size() ? list[k + 1] : kEmpty;
        --count;
    }
    // An item replacing an item, or an empty entry cleared again, leaves the list and count as
    // they were.
    return position;
}

} // namespace tavrel
