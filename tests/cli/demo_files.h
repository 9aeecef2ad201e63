#pragma once

#include "tools/demo_state.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace tavrel {

// Facts of the demo states that the expectations below rely on.
inline constexpr std::size_t kSf2Roster = demo::kShiningForce2Roster; // 10C78
inline constexpr std::size_t kSfRoster = demo::kShiningForceRoster;   // C10A
inline constexpr std::size_t kSf2RecordSize = 56;
inline constexpr std::size_t kSfRecordSize = 40;

inline std::vector<std::uint8_t> Sf2State()
{
    return demo::MakeState(GameMode::ShiningForce2);
}

inline std::vector<std::uint8_t> SfState()
{
    return demo::MakeState(GameMode::ShiningForce);
}

// `size` bytes of 0x11 with the text at each position.
inline std::vector<std::uint8_t> TextAt(std::size_t size, std::string_view text,
                                        std::initializer_list<std::size_t> positions)
{
    std::vector<std::uint8_t> bytes(size, 0x11);
    for (std::size_t p : positions)
        std::memcpy(bytes.data() + p, text.data(), text.size());
    return bytes;
}

} // namespace tavrel
