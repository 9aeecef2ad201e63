#pragma once

namespace tavrel {

// What the process returns: scripts tell a usage mistake from a file that failed.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitUsage = 2;

} // namespace tavrel
