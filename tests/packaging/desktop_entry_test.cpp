/*
 * Checks the packaging files against what the program expects: the desktop entry's keys, the one
 * MIME type and its globs against the built-in offset table, and the metainfo's media types. Where
 * the tools are installed, it also runs xmllint, update-mime-database with gio,
 * desktop-file-validate and appstreamcli on them. Each test that needs an external tool skips when
 * command -v cannot find it.
 */
#include "savefile/offset_table.h"
#include "tests/common/temp_dir.h"
#include "tests/packaging/command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace tavrel {

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const fs::path kEntry = SourceDir() / "packaging/tavrel.desktop";
const fs::path kMimeTypes = SourceDir() / "packaging/tavrel-mime.xml";
// Unlike the two files above, the metadata is read from the build folder.
const fs::path kMetainfo = BinaryDir() / "io.github.tavrel.tavrel.metainfo.xml";

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> EntryKeys(const fs::path &file)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(ReadText(file));
    std::string line;
    // A line starting with '[' opens a group, and keys count only inside [Desktop Entry]. The
    // value is everything after the first '=': "Exec=tavrel --open %f" maps Exec to "tavrel --open
    // %f". A repeated key keeps its last value.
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
    // getline yields no empty item after a trailing separator, so "Game;Utility;" gives {Game,
    // Utility}. Leading or doubled separators do give an empty item.
    for (std::string item; std::getline(in, item, separator);)
        items.insert(item);
    return items;
}

// Every match of the first group of pattern in text.
std::set<std::string> Captures(const std::string &text, const std::string &pattern)
{
    std::set<std::string> found;
    // Unlike Matches in the completion test, no multiline flag is set, so ^ and $ would only match
    // at the text's ends.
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
    // A missing key is reported as "(missing)" instead of letting at() throw, so the failure names
    // the key.
    for (const auto &[key, value] : expected)
        EXPECT_EQ(keys.contains(key) ? keys.at(key) : "(missing)", value) << key;
}

// Offered for any binary file, the editor would open whatever a desktop has no
// better program for.
TEST(DesktopEntryTest, OffersTheEditorForSaveStatesOnly)
{
    const std::set<std::string> declared =
        Captures(ReadText(kMimeTypes), R"(<mime-type type="([^"]+)\")");
    EXPECT_EQ(declared, std::set<std::string>{"application/x-genesis-save-state"});
    // operator[] on the temporary map turns a missing MimeType into an empty string and so an
    // empty set, which fails the comparison.
    const std::set<std::string> offered = Split(EntryKeys(kEntry)["MimeType"], ';');
    EXPECT_EQ(offered, std::set<std::string>{"application/x-genesis-save-state"});
    // Software centres list the program for the types its metadata names.
    EXPECT_EQ(Captures(ReadText(kMetainfo), R"(<mediatype>([^<]+)</mediatype>)"), declared);
}

// Emulators number their save slots 0 to 9; a '*' of the offset table stands
// for that digit.
TEST(DesktopEntryTest, SaveStateTypeHasTheExtensionsOfTheBuiltInOffsets)
{
    OffsetTable table;
    RegisterBuiltInOffsets(table);
    std::set<std::string> expected;
    for (const OffsetEntry &entry : table) {
        // Only the first '*' is replaced. A pattern without one gives a single glob, and one with
        // it gives ten: "gs*" yields *.gs0 through *.gs9.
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
    // The globs must match exactly, so an extra or a missing glob in the XML both fail.
    EXPECT_EQ(Captures(ReadText(kMimeTypes), R"(<glob pattern="([^"]+)\")"), expected);
}

bool Available(const std::string &tool)
{
    return RunCommand("command -v " + tool).status == 0;
}

TEST(DesktopEntryTest, TheFileTypeIsWellFormedXml)
{
    if (!Available("xmllint"))
        GTEST_SKIP() << "xmllint is not installed (package libxml2-utils)";
    const CommandResult result = RunCommand("xmllint --noout " + Quoted(kMimeTypes));
    EXPECT_EQ(result.status, 0) << result.output;
    // With --noout, xmllint prints nothing on success, so any warning fails the test even at
    // status 0.
    EXPECT_EQ(result.output, "");
}

// The type as a desktop sees it once the shared MIME database holds it: known
// by extension, by the first bytes of each state format and of RetroArch's
// wrappers under any name, and shown with the program's icon.
TEST(DesktopEntryTest, TheFileTypeIsKnownByNameAndByContent)
{
    if (!Available("update-mime-database"))
        GTEST_SKIP() << "update-mime-database is not installed (package shared-mime-info)";
    TempDir scratch;
    const fs::path share = scratch.Path() / "share";
    fs::create_directories(share / "mime/packages");
    fs::copy_file(kMimeTypes, share / "mime/packages/tavrel-mime.xml");
    // The scratch database sits under XDG_DATA_HOME, and system data is limited to /usr/share. The
    // same prefix goes before gio below, so it sees this database and the user's own stays
    // untouched.
    const std::string data = "XDG_DATA_HOME=" + Quoted(share) + " XDG_DATA_DIRS=/usr/share ";
    const CommandResult update =
        RunCommand(data + "update-mime-database " + Quoted(share / "mime"));
    EXPECT_EQ(update.status, 0) << update.output;
    EXPECT_EQ(update.output, "") << "the database took every rule";
    // The icons file maps the type to the icon name the desktop shows for it.
    EXPECT_EQ(ReadText(share / "mime/icons"), "application/x-genesis-save-state:tavrel\n");
    // Priority 50, at offset 0 the 3 bytes "GST".
    EXPECT_NE(
        ReadText(share / "mime/magic").find("[50:application/x-genesis-save-state]\n>0=\0\3GST\n"s),
        std::string::npos);

    // Skipping only here keeps the checks of the database above, even when gio is missing.
    if (!Available("gio"))
        GTEST_SKIP() << "gio is not installed (package libglib2.0-bin)";
    struct Case
    {
        std::string name;
        std::string content;
        std::string type;
    };
    // The .bin names carry no known extension, so only the leading bytes decide their type. The
    // slot names have filler content, so only the name decides. The last case checks that bytes
    // differing from a format's start fall through to the generic type.
    const Case cases[] = {
        {"state.bin", std::string("GST\x40\xE0", 5) + std::string(64, '\0'),
         "application/x-genesis-save-state"},
        {"kgen.bin", std::string("KSS\x01", 4) + std::string(64, '\0'),
         "application/x-genesis-save-state"},
        {"genplus.bin", "GENPLUS-GX 1.7.6" + std::string(64, '\0'),
         "application/x-genesis-save-state"},
        {"blastem.bin", std::string("BLSTSZ\x01\x07", 8) + std::string(64, '\0'),
         "application/x-genesis-save-state"},
        {"picodrive.bin", "PicoSEXT" + std::string(64, '\0'), "application/x-genesis-save-state"},
        {"mednafen.bin", "MDFNSVST" + std::string(64, '\0'), "application/x-genesis-save-state"},
        {"retroarch.bin", "RASTATE\x01" + std::string(64, '\0'),
         "application/x-genesis-save-state"},
        {"retroarch-rzip.bin", "#RZIPv\x01#" + std::string(64, '\0'),
         "application/x-genesis-save-state"},
        // A gzip-compressed state is not told from any other gzip file.
        {"packed.bin", std::string("\x1F\x8B\x08\0", 4) + std::string(64, '\0'),
         "application/gzip"},
        {"slot.gs3", std::string(64, '\x11'), "application/x-genesis-save-state"},
        {"slot.KES", std::string(64, '\x11'), "application/x-genesis-save-state"},
        {"other.bin", std::string("GS\x01T", 4) + std::string(64, '\0'),
         "application/octet-stream"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before gio reads it.
        std::ofstream(scratch.Path() / c.name, std::ios::binary) << c.content;
        const CommandResult info = RunCommand(data + "gio info -a standard::content-type " +
                                              Quoted(scratch.Path() / c.name));
        // The trailing newline keeps a longer type name from passing as a match.
        EXPECT_NE(info.output.find("standard::content-type: " + c.type + "\n"), std::string::npos)
            << info.output;
    }
}

TEST(DesktopEntryTest, PassesTheDesktopFileValidator)
{
    if (!Available("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    const CommandResult result = RunCommand("desktop-file-validate " + Quoted(kEntry));
    EXPECT_EQ(result.status, 0) << result.output;
    // Beyond the exit status, any line mentioning "error" fails the test.
    EXPECT_EQ(result.output.find("error"), std::string::npos) << result.output;
}

TEST(DesktopEntryTest, MetadataPassesTheAppStreamValidator)
{
    if (!Available("appstreamcli"))
        GTEST_SKIP() << "appstreamcli is not installed (package appstream)";
    const std::string metadata = ReadText(kMetainfo);
    // The metadata must name the desktop entry as its launchable, tying the two files together.
    EXPECT_NE(metadata.find("<launchable type=\"desktop-id\">tavrel.desktop</launchable>"),
              std::string::npos);
    // --no-net keeps validation offline, and --pedantic reports minor issues as well; only the
    // exit status decides the test.
    const CommandResult result =
        RunCommand("appstreamcli validate --no-net --pedantic " + Quoted(kMetainfo));
    EXPECT_EQ(result.status, 0) << result.output;
}

} // namespace

} // namespace tavrel
