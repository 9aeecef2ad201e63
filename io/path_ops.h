#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// The text after the last '.' of the path, searched from the end down to
// position 1 (position 0 is never examined); none when there is no such '.'.
// A dot in a folder name counts: 'saves.old\slot' gives 'old\slot'.
std::optional<std::string> FileExtension(std::string_view path);

// The last non-empty piece between '/' and '\' separators; the whole path when
// there is none.
std::string BaseName(std::string_view path);

// True when the last three characters of text equal tail, which must be three
// characters long. Only ASCII letters compare without regard to case.
bool EndsWithText(std::string_view text, std::string_view tail);

// The value of the environment variable name when it names an absolute path
// (on Windows with its drive or server, as C:\Users\me or \\server\share).
std::optional<std::string> AbsoluteVariable(const char *name);

} // namespace tavrel
