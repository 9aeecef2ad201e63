/*
 * Turns the editor's arguments into what they ask for, and works out paths from text alone,
 * without touching the file system.
 */
#include "settings/command_line.h"

#include "io/path_ops.h"

#include <algorithm>

namespace tavrel {

namespace {

constexpr std::string_view kOpenOption = "--open";
constexpr std::string_view kOpenedEnding = "gme";

} // namespace

EditorArguments ReadEditorArguments(std::span<const std::string> arguments)
{
    EditorArguments read;
    bool openNext = false;
    for (const std::string &argument : arguments) {
        // An argument after --open is a file whatever it looks like, even "--help"; the ending is
        // tested before the options, so "x.gme" is always a file.
        if (openNext || EndsWithText(argument, kOpenedEnding))
            read.files.push_back(argument);
        else if (argument == "--help" || argument == "-h")
            read.help = true;
        else if (argument == "--version")
            read.version = true;
        // Only an --open read as an option arms the next argument: in "--open --open a", the
        // second --open is the file and "a" is passed over.
        openNext = !openNext && argument == kOpenOption;
    }
    return read;
}

std::string AbsolutePath(std::string_view path, std::string_view folder)
{
    if (path.empty() || path.front() == '/' || folder.empty())
        return std::string(path);
    std::string joined(folder);
    for (std::size_t begin = 0; begin < path.size();) {
        // On the last piece find gives npos, which min clamps to the size, so begin becomes size +
        // 1 and the loop ends. Example: "a//./b" after "/x" gives "/x/a/b".
        const std::size_t end = std::min(path.find('/', begin), path.size());
        const std::string_view piece = path.substr(begin, end - begin);
        if (!piece.empty() && piece != ".") {
            if (joined.empty() || joined.back() != '/')
                joined += '/';
            joined += piece;
        }
        begin = end + 1;
    }
    // A trailing separator is kept, so "d/" after "/x" gives "/x/d/".
    if (path.back() == '/' && joined.back() != '/')
        joined += '/';
    return joined;
}

std::string DirectoryOfPath(std::string_view path)
{
    // The loop stops before index 0, so "/file" gives empty and "a/b/c" gives "a/b".
    for (std::size_t i = path.size(); i-- > 1;) {
        if (path[i] == '\\' || path[i] == '/')
            return std::string(path.substr(0, i));
    }
    return {};
}

} // namespace tavrel
