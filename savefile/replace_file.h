#pragma once

#include "savefile/file_result.h"

#include <cstdint>
#include <span>
#include <string>

class FileSystem;

// Replaces the file at path (its final target, once symbolic links are
// followed) by data in one step: the data goes to a new file beside the
// target, is flushed to the disk, takes the target's permissions and is
// renamed over it. On any failure the new file is removed and the target is
// untouched. A file this user may not write is never replaced.
FileResult ReplaceFile(FileSystem &files, const std::string &path,
                       std::span<const std::uint8_t> data);
