#pragma once

// Windows only: paths are UTF-8 bytes in the engine, and reach the system's
// wide calls as UTF-16; files opened by those calls are handed on as stdio
// streams.

#include "io/file_stamp.h"

#include <cstdio>
#include <optional>
#include <string>

namespace tavrel {

// The UTF-16 form of a UTF-8 path; empty (which no call accepts) for bytes
// that are not UTF-8.
std::wstring WidePath(const std::string &path);
// The UTF-8 form of a UTF-16 path.
std::string Utf8Path(const std::wstring &path);

// Sets errno to the nearest errno value of the system's last error, so that
// the steps report it as every other system does.
void KeepLastError();

// Opens an existing regular file unbuffered, for reading and writing or for
// reading only; sharing reading, writing and deleting, so that it holds up
// no other program and no replace by rename. Null, with errno set, for
// anything else.
std::FILE *OpenExisting(const std::string &path, bool write);

// What the file open as stream, or the regular file at path, is now.
std::optional<FileStamp> StampOfStream(std::FILE *file);
std::optional<FileStamp> StampOfPath(const std::string &path);

} // namespace tavrel
