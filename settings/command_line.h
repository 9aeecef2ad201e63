#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// What the editor's arguments ask for. Each argument is taken whole, as the
// system hands it over: any bytes, quotes and spaces included.
struct EditorArguments
{
    bool help = false;              // --help or -h
    bool version = false;           // --version
    std::vector<std::string> files; // to open, in the order given
};

// Reads the arguments that follow the program's own name. An argument whose
// name ends in "gme" (in any letter case) is a file to open; "--open PATH"
// opens a file of any name, so the argument after it is never an option.
// Anything else is passed over.
EditorArguments ReadEditorArguments(std::span<const std::string> arguments);

// The path as seen from folder: an absolute path (or any path, when folder is
// empty) as it is, a relative one after folder, without the "." pieces and doubled separators that
// add nothing.
// ".." pieces stay, since a symbolic link may stand before them.
std::string AbsolutePath(std::string_view path, std::string_view folder);

// The path cut before its last '\' or '/'; empty when there is none. The first
// character is never taken as a separator.
std::string DirectoryOfPath(std::string_view path);

} // namespace tavrel
