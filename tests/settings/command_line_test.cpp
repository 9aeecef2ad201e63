/*
 * Table-driven checks of the command-line reader and of two path helpers: one turns a file name
 * into a full path, the other finds the folder a path lies in.
 */
#include "settings/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

namespace {

TEST(CommandLineTest, ReadsFilesAndRequestsFromWholeArguments)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::vector<std::string> files;
        bool help = false;
        bool version = false;
    };
    // An argument counts as a file when it ends in gme in any letter case, so a bare gme counts
    // but me and c.gs0 do not; empty ones are dropped, and quotes, spaces and non-ASCII bytes pass
    // through. --open takes the next argument as a file whatever it is, a final one is ignored,
    // and options match only as whole, exact-case arguments.
    const Case cases[] = {
        {{}, {}},
        {{"a.gme", "b.GmE", "c.gs0", "gme", "me"}, {"a.gme", "b.GmE", "gme"}},
        {{"my \"saves\"/x y.gme", "\x80\xFF.gme", ""}, {"my \"saves\"/x y.gme", "\x80\xFF.gme"}},
        {{"--open", "a.gs0", "b.gs0", "--open", "--open", "--open"}, {"a.gs0", "--open"}},
        {{"--open", "--help", "--open", "--version"}, {"--help", "--version"}},
        {{"--help"}, {}, true},
        {{"a.gme", "-h"}, {"a.gme"}, true},
        {{"--version", "--open"}, {}, false, true},
        {{"--HELP", "-help", "--version=1"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const EditorArguments read = ReadEditorArguments(c.arguments);
        EXPECT_EQ(read.files, c.files);
        EXPECT_EQ(read.help, c.help);
        EXPECT_EQ(read.version, c.version);
    }
}

TEST(CommandLineTest, AbsolutePath)
{
    struct Case
    {
        std::string_view path;
        std::string_view folder;
        std::string_view absolute;
    };
    // A relative path is joined to the folder with . parts and doubled slashes dropped, while ..
    // stays; an absolute path, an empty folder or an empty path comes back unchanged.
    const Case cases[] = {
        {"slot.gs0", "/home/me/saves", "/home/me/saves/slot.gs0"},
        {"./a//b/./c.gme", "/home/me", "/home/me/a/b/c.gme"},
        {"../up.gme", "/home/me", "/home/me/../up.gme"},
        {"dir/", "/", "/dir/"},
        {".", "/home/me", "/home/me"},
        {"/abs/./x.gme", "/home/me", "/abs/./x.gme"},
        {"rel.gme", "", "rel.gme"},
        {"", "/home/me", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AbsolutePath(c.path, c.folder), c.absolute);
    }
}

TEST(CommandLineTest, DirectoryOfPath)
{
    struct Case
    {
        std::string_view path;
        std::string_view directory;
    };
    // Either slash kind separates and the cut is at the last one, so a trailing separator just
    // goes and a path with none gives an empty string.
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

} // namespace

} // namespace tavrel
