#pragma once

#include "core/game_mode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavrel {

// Builds save states shaped like the ones a Gens-family emulator writes:
// "GST" at the start and the 68000 work RAM at 0x2478, with a party of the
// given game at its usual place. Used for the demo file and by tests.
namespace demo {

inline constexpr std::size_t kStateSize = 143'360;
inline constexpr std::size_t kRamOffset = 0x2478;
inline constexpr std::size_t kShiningForce2Roster = 0x10C78;
inline constexpr std::size_t kShiningForceRoster = 0xC10A;

std::size_t RosterOffset(GameMode game);

// A whole state with the party at RosterOffset(game). Every other byte is
// deterministic filler that never contains a party member's name.
std::vector<std::uint8_t> MakeState(GameMode game);

// The same state without its "GST" mark: a memory dump of no known format,
// whose party only the offset table or a name search finds.
std::vector<std::uint8_t> MakeDump(GameMode game);

bool WriteState(const std::string &path, const std::vector<std::uint8_t> &bytes);
// As WriteState, but only as a new file: when path exists it fails with errno
// EEXIST and leaves it as it was.
bool CreateState(const std::string &path, const std::vector<std::uint8_t> &bytes);

} // namespace demo

} // namespace tavrel
