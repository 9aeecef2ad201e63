#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Splits a process command line into arguments, one per call, the way the
// Windows build reads GetCommandLineA: a token that starts with '"' runs to the
// next '"' (or the end) and the character right after the closing quote is
// passed over; any other token ends at the next space. So two spaces give an
// empty token between them and a leading space gives an empty first token.
// The line is copied whole, whatever its length.
class CommandLine
{
public:
    explicit CommandLine(std::string_view text);

    // The next token, or none once the whole line has been read.
    std::optional<std::string> NextCommandLineToken();

private:
    std::string text_;
    std::size_t position_ = 0;
};

// The path cut before its last '\' or '/'; empty when there is none. The first
// character is never taken as a separator.
std::string DirectoryOfPath(std::string_view path);

// The directory of the program's own file, named by the first token.
std::string ProgramDirectoryFromCommandLine(std::string_view command_line);
