#include "savefile/offset_table.h"
#include "tests/packaging/command.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path kEntry = SourceDir() / "packaging/tavrel.desktop";
const fs::path kMimeTypes = SourceDir() / "packaging/tavrel-mime.xml";

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> EntryKeys(const fs::path &file)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadText(file));
    std::string line;
    bool inGroup = false;
    while (std::getline(lines, line)) {
        if (line.starts_with('['))
            inGroup = line == "[Desktop Entry]";
        else if (const auto equals = line.find('='); inGroup && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

std::set<std::string> Split(const std::string &list, char separator)
{
    std::set<std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, separator);)
        items.insert(item);
    return items;
}

// Every match of the first group of pattern in text.
std::set<std::string> Captures(const std::string &text, const std::string &pattern)
{
    std::set<std::string> found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
         it != std::sregex_iterator(); ++it) {
        found.insert((*it)[1]);
    }
    return found;
}

TEST(DesktopEntryTest, StartsTheEditorWithTheFileItIsGiven)
{
    const auto keys = EntryKeys(kEntry);
    const std::map<std::string, std::string> expected{
        {"Type", "Application"},      {"Name", "Tavrel"},    {"Exec", "tavrel --open %f"},
        {"Icon", "tavrel"},           {"Terminal", "false"}, {"Categories", "Game;Utility;"},
        {"StartupWMClass", "tavrel"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(keys.contains(key) ? keys.at(key) : "(missing)", value) << key;
}

TEST(DesktopEntryTest, OffersTheEditorForSaveStatesAndForAnyFile)
{
    const std::set<std::string> declared =
        Captures(ReadText(kMimeTypes), R"(<mime-type type="([^"]+)\")");
    EXPECT_EQ(declared, std::set<std::string>{"application/x-genesis-save-state"});
    const std::set<std::string> offered = Split(EntryKeys(kEntry)["MimeType"], ';');
    EXPECT_EQ(offered, (std::set<std::string>{"application/x-genesis-save-state",
                                              "application/octet-stream"}));
}

// Emulators number their save slots 0 to 9; a '*' of the offset table stands
// for that digit.
TEST(DesktopEntryTest, SaveStateTypeHasTheExtensionsOfTheBuiltInOffsets)
{
    OffsetTable table;
    RegisterBuiltInOffsets(table);
    std::set<std::string> expected;
    for (const OffsetEntry &entry : table) {
        const auto star = entry.pattern.find('*');
        if (star == std::string::npos) {
            expected.insert("*." + entry.pattern);
            continue;
        }
        for (char digit = '0'; digit <= '9'; ++digit) {
            std::string extension = entry.pattern;
            extension[star] = digit;
            expected.insert("*." + extension);
        }
    }
    EXPECT_EQ(Captures(ReadText(kMimeTypes), R"(<glob pattern="([^"]+)\")"), expected);
}

TEST(DesktopEntryTest, PassesTheDesktopFileValidator)
{
    if (RunCommand("command -v desktop-file-validate").status != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    const CommandResult result = RunCommand("desktop-file-validate " + Quoted(kEntry));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("error"), std::string::npos) << result.output;
}

} // namespace
