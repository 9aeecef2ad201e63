#pragma once

#include "io/file_stamp.h"

#include <cstdint>
#include <string>

namespace tavrel {

class FileSystem;

// Whether the file at path holds `size` bytes of this ContentHash, read a
// piece at a time so that a large file is never held twice.
bool HoldsContent(FileSystem &files, const std::string &path, std::int64_t size,
                  std::uint64_t content);

// Whether the regular file at path is still `version`: the same stamp and,
// when the version keeps a hash, the same bytes, which a rewrite that kept
// the length and set the time back cannot fake.
bool IsVersion(FileSystem &files, const std::string &path, const FileVersion &version);

} // namespace tavrel
