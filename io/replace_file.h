#pragma once

#include "io/file_result.h"
#include "io/file_stamp.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace tavrel {

class FileSystem;

// Replaces the file at path (its final target, once symbolic links are
// followed) by data in one step: the data goes to a new file beside the
// target, is flushed to the disk, takes the target's owner, group and
// permissions and is renamed over it. On any failure the new file is removed
// and the target is untouched. A file this user may not write is never
// replaced.
//
// With `expected`, the target must still be that version of the file
// (IsVersion) when the new one takes its place; otherwise it is left as it is
// and the result says it changed. On success the result gives the version now
// at the path, its stamp only.
//
// A folder that refuses new files (no write permission) cannot take the new
// file; the target, when it exists and may be written, is then written in
// place and flushed, as the only way to save it at all. Such a write is not
// in one step: a failure or a crash in the middle can leave it mixed.
//
// Once the target is found and may be replaced, before anything is written,
// the file system is told (FileSystem::WillReplace).
FileResult ReplaceFile(FileSystem &files, const std::string &path,
                       std::span<const std::uint8_t> data,
                       const std::optional<FileVersion> &expected = std::nullopt);

// Writes a new file's whole content into file through files, in as many
// Writes as it likes; gives its length, none when a step failed.
using ContentWriter =
    std::function<std::optional<std::int64_t>(FileSystem &files, std::FILE *file)>;

// ReplaceFile with the content written by `write`, for content that is not
// held whole in memory, such as a copy of another file read a piece at a time.
FileResult ReplaceFileWith(FileSystem &files, const std::string &path, const ContentWriter &write,
                           const std::optional<FileVersion> &expected = std::nullopt);

// For a rename that has just put a new file (whose stamp was `ours`) at path
// in the place of one that was `expected`, given that old file still open as
// `replaced`: Ok when nothing wrote to the old file after the last check.
// When a program did, its bytes are put back at path and the result says the
// file changed, as if the rename had never taken place; when that fails they
// are kept beside it, in "<path>.newer", and the result is refused with a
// reason that names that file.
FileResult KeepWrittenMeanwhile(FileSystem &files, std::FILE *replaced, const FileVersion &expected,
                                const std::string &path, const std::optional<FileStamp> &ours);

} // namespace tavrel
