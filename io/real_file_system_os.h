#pragma once

// What the real file system's shared code (real_file_system.cpp) and its code
// for each system (real_file_system_posix.cpp, real_file_system_windows.cpp)
// hand each other; for those files only.

#include "io/file_system.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tavrel {

// Names tried for a temporary file before giving up; with random names a
// clash is already rare.
inline constexpr int kTempAttempts = 100;

// A path's bytes as the system's path, and back: the bytes themselves on
// POSIX systems, UTF-8 for Windows' UTF-16.
std::filesystem::path SystemPath(const std::string &path);
std::string PathBytes(const std::filesystem::path &path);

// The folder that holds path, "." for a bare name.
std::string FolderOf(const std::string &path);
// Where a file called name goes beside target.
std::string BesideTarget(const std::string &target, const std::string &name);

enum class PathEntry { missing, link, file, other };

// What stands at path itself, a link not followed, and the owner and mode of
// a file there where the system keeps them; none when that cannot be told.
std::optional<PathEntry> EntryAt(const std::filesystem::path &path, ReplaceTarget::Owner &owner);

// This process's number, to tell its temporary names from another's.
std::uint64_t ProcessId();

} // namespace tavrel
