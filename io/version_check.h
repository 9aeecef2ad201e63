#pragma once

#include "io/file_stamp.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

class FileSystem;

// The ContentHash of the file at path when it holds `size` bytes that can all
// be read, read a piece at a time so that a large file is never held twice.
std::optional<std::uint64_t> ContentOf(FileSystem &files, const std::string &path,
                                       std::int64_t size);

// Whether the file at path holds `size` bytes of this ContentHash.
bool HoldsContent(FileSystem &files, const std::string &path, std::int64_t size,
                  std::uint64_t content);

// Whether the regular file at path is still `version`: the same stamp and,
// when the version keeps a hash, the same bytes, which a rewrite that kept
// the length and set the time back cannot fake.
bool IsVersion(FileSystem &files, const std::string &path, const FileVersion &version);

} // namespace tavrel
