#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tavrel {

// The game being edited. The numbers are stored in the offsets file and the
// settings, so they never change.
enum class GameMode : int {
    ShiningForce2 = 0,
    ShiningForce = 1,
};

inline constexpr int kRosterCount = 30;

// Per-game constants of the party data. Offsets are relative to the roster base.
struct GameProfile
{
    std::size_t record_size;
    std::ptrdiff_t gold_offset;          // low three bytes of the party gold
    std::ptrdiff_t caravan_count_offset; // low byte of the caravan count
    std::ptrdiff_t caravan_list_offset;  // 64 item codes
    int caravan_slots;                   // 0: the game has no caravan
    // The hero's class at the start and after his promotion. No other member
    // of the force starts in either, and record 0 is his.
    std::array<unsigned, 2> hero_classes;
};

inline constexpr GameProfile kShiningForce2Profile{
    .record_size = 56,
    .gold_offset = 3585,
    .caravan_count_offset = 3653,
    .caravan_list_offset = 3654,
    .caravan_slots = 64,
    .hero_classes = {0, 12}, // SDMN, HERO
};

// Shining Force has no caravan; its caravan positions are placeholders
// inside the first record that nothing may read or write.
inline constexpr GameProfile kShiningForceProfile{
    .record_size = 40,
    .gold_offset = -3,
    .caravan_count_offset = 1,
    .caravan_list_offset = 1,
    .caravan_slots = 0,
    .hero_classes = {0, 16}, // SDMN, HERO
};

constexpr const GameProfile &ProfileFor(GameMode game)
{
    return game == GameMode::ShiningForce ? kShiningForceProfile : kShiningForce2Profile;
}

constexpr GameMode OtherGame(GameMode game)
{
    return game == GameMode::ShiningForce ? GameMode::ShiningForce2 : GameMode::ShiningForce;
}

// "Shining Force II" for game 0 and "Shining Force" for every other value, as
// titles and the offset list show it.
constexpr std::string_view GameName(int game)
{
    return game == static_cast<int>(GameMode::ShiningForce2) ? "Shining Force II" : "Shining Force";
}

constexpr std::string_view GameName(GameMode game)
{
    return GameName(static_cast<int>(game));
}

} // namespace tavrel
