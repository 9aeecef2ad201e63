#include "settings/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Tokens(std::string_view text)
{
    CommandLine line(text);
    std::vector<std::string> tokens;
    while (std::optional<std::string> token = line.NextCommandLineToken())
        tokens.push_back(*token);
    return tokens;
}

const std::string kLongDirectory = "C:\\" + std::string(8990, 'd');

TEST(CommandLineTest, SplitsTokens)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"", {}},
        {"tavrel.exe", {"tavrel.exe"}},
        {"tavrel.exe a.gme b.gme", {"tavrel.exe", "a.gme", "b.gme"}},
        {"\"C:\\Program Files\\Tavrel\\tavrel.exe\" \"D:\\my saves\\sf2.GME\" other.gs0",
         {"C:\\Program Files\\Tavrel\\tavrel.exe", "D:\\my saves\\sf2.GME", "other.gs0"}},
        {"a  b", {"a", "", "b"}},
        {" a", {"", "a"}},
        {"a ", {"a"}},
        {"\"unclosed quote runs on", {"unclosed quote runs on"}},
        {"\"a\"xb c", {"a", "b", "c"}},
        {"\"\" b", {"", "b"}},
        {"a\"b c", {"a\"b", "c"}},
        {"\"" + kLongDirectory + "\\tavrel.exe\" x.gme",
         {kLongDirectory + "\\tavrel.exe", "x.gme"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        EXPECT_EQ(Tokens(c.text), c.tokens);
    }
}

TEST(CommandLineTest, DirectoryOfPath)
{
    struct Case
    {
        std::string_view path;
        std::string_view directory;
    };
    const Case cases[] = {
        {"C:\\Games\\Tavrel\\tavrel.exe", "C:\\Games\\Tavrel"},
        {"C:\\tavrel.exe", "C:"},
        {"/usr/local/bin/tavrel", "/usr/local/bin"},
        {"games/tavrel\\tavrel.exe", "games/tavrel"},
        {"dir/", "dir"},
        {"tavrel.exe", ""},
        {"/tavrel", ""}, // the first character is never a separator
        {"\\", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DirectoryOfPath(c.path), c.directory);
    }
}

TEST(CommandLineTest, ProgramDirectoryFromCommandLine)
{
    struct Case
    {
        std::string command_line;
        std::string directory;
    };
    const Case cases[] = {
        {"\"C:\\Program Files\\Tavrel\\tavrel.exe\" a.gme", "C:\\Program Files\\Tavrel"},
        {"C:\\Program Files\\Tavrel\\tavrel.exe a.gme", "C:"}, // unquoted: cut at the first space
        {"/opt/tavrel/bin/tavrel", "/opt/tavrel/bin"},
        {"tavrel", ""},
        {" /opt/tavrel/tavrel", ""},
        {"", ""},
        {"\"" + kLongDirectory + "\\tavrel.exe\" x.gme", kLongDirectory},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command_line.substr(0, 80));
        EXPECT_EQ(ProgramDirectoryFromCommandLine(c.command_line), c.directory);
    }
}

} // namespace
