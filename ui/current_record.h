#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tavrel {

struct EditorState;

// The bytes of the character the panel shows, in the current game's layout;
// none while no roster is located, no character is current, or the record
// would not lie wholly inside the image (a roster read with the other game's
// layout after a switch).
std::optional<std::span<std::uint8_t>> CurrentRecord(EditorState &state);

} // namespace tavrel
