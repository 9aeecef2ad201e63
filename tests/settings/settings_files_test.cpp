/*
 * Tests the reading and writing of tavrel.cvn, which holds the editor's options, and offset.cvn,
 * which holds the table of file types and roster offsets. The fixture puts the program directory
 * in one temporary folder and XDG_CONFIG_HOME in another, so the tests can check that files land
 * beside the program when they can and otherwise under tavrel in the user's folder. Files are
 * written with CRLF line ends, a header and a blank line after each group. The later tests cover
 * MergeOffsets, which lets two editors that share one offset.cvn keep each other's entries.
 */
#include "settings/settings_files.h"

#include "settings/settings_flags.h"
#include "settings/settings_stream.h"
#include "tests/common/scoped_env.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace tavrel {

namespace {

// kHeader and kBowie are what Save writes for default settings: the header, then NAME_EN with the
// default name.
constexpr std::string_view kHeader = "* Tavrel Corvane data\r\n\r\n";
constexpr std::string_view kBowie = "NAME_EN=BOWIE\r\n\r\n";
// What Save writes for a table holding only built-in entries: the list is present but empty, since
// built-ins are not written back.
constexpr std::string_view kEmptyOffsets = "* Tavrel file types and hex offsets\r\n"
                                           "\r\n"
                                           "TYPE_OFF<\r\n"
                                           ">\r\n"
                                           "\r\n";

// Builds count list lines, /saves/0.gs0 up to /saves/(count-1).gs0, each ending in CRLF.
std::string RecentItems(int count)
{
    std::string items;
    for (int i = 0; i < count; ++i)
        items += "/saves/" + std::to_string(i) + ".gs0\r\n";
    return items;
}

// The program directory is a fresh temporary folder, and so is the user's
// configuration folder; the process's current directory is put back afterwards.
class SettingsFilesTest : public testing::Test
{
protected:
    // Captures the current directory so the destructor can restore it after tests that move into
    // temporary folders; the built-ins are registered before any Load, which appends the file's
    // entries after them.
    SettingsFilesTest()
        : start_directory_(std::filesystem::current_path())
    {
        stream.SetProgramDirectory(dir.Path().string());
        RegisterBuiltInOffsets(offsets);
    }

    // Where the files go when they cannot stay beside the program.
    std::filesystem::path UserFolder() const { return config.Path() / "tavrel"; }
    ~SettingsFilesTest() override { std::filesystem::current_path(start_directory_); }

    void Load() { LoadSettings(stream, settings, game, offsets); }
    void Save() { SaveSettings(stream, settings, game, offsets); }

    std::vector<std::string> RecentPaths() const
    {
        std::vector<std::string> paths;
        for (int slot = 0; slot < RecentCount(settings.recent); ++slot)
            paths.push_back(*settings.recent.slots[slot]);
        return paths;
    }

    std::filesystem::path start_directory_;
    TempDir dir;
    TempDir config;
    // Points the user's configuration folder into config for the fixture's lifetime, so UserFolder
    // is config/tavrel and no real user folder is touched.
    ScopedEnv config_home{"XDG_CONFIG_HOME", config.Path().string()};
    SettingsStream stream;
    Settings settings;
    GameMode game = GameMode::ShiningForce2;
    OffsetTable offsets;
};

TEST_F(SettingsFilesTest, FirstRunCreatesBothFilesAndWritesBowie)
{
    // A first Load finds neither file and creates both, empty; the settings keep their defaults,
    // the game is unchanged, and the table holds only the five built-ins.
    Load();
    for (const char *name : {"tavrel.cvn", "offset.cvn"}) {
        ASSERT_TRUE(std::filesystem::exists(dir.Path() / name)) << name;
        EXPECT_EQ(std::filesystem::file_size(dir.Path() / name), 0u) << name;
    }
    EXPECT_EQ(settings.flags, 0u);
    EXPECT_EQ(RecentCount(settings.recent), 0);
    EXPECT_EQ(settings.default_name, "BOWIE");
    EXPECT_EQ(game, GameMode::ShiningForce2);
    EXPECT_EQ(offsets.size(), 5u);

    // Saving defaults writes NAME_EN=BOWIE though no file named it, plus an offset list with no
    // lines.
    Save();
    EXPECT_EQ(dir.ReadText("tavrel.cvn"), std::string(kHeader) + std::string(kBowie));
    EXPECT_EQ(dir.ReadText("offset.cvn"), kEmptyOffsets);
}

TEST_F(SettingsFilesTest, EveryGroupIsWrittenInOrder)
{
    // With every flag, two recent paths and Shining Force set, the groups come out in a fixed
    // order whatever order they were set in, and SWITCHCHECK with Shining Force writes STARTSF.
    settings.flags = AUTORECENT | NOCONFIRM | AUTOSEARCH | SWITCHCHECK;
    settings.recent.slots[0] = "C:\\saves\\one.gs0";
    settings.recent.slots[1] = "C:\\saves\\two.gs1";
    settings.default_name = "BOWIE";
    game = GameMode::ShiningForce;
    Save();

    const std::string expected = "* Tavrel Corvane data\r\n"
                                 "\r\n"
                                 "AUTORECENT\r\n"
                                 "\r\n"
                                 "NOCONFIRM\r\n"
                                 "\r\n"
                                 "RECENT<\r\n"
                                 "C:\\saves\\one.gs0\r\n"
                                 "C:\\saves\\two.gs1\r\n"
                                 ">\r\n"
                                 "\r\n"
                                 "NAME_EN=BOWIE\r\n"
                                 "\r\n"
                                 "AUTOSEARCH\r\n"
                                 "\r\n"
                                 "SWITCHCHECK\r\n"
                                 "\r\n"
                                 "STARTSF\r\n"
                                 "\r\n";
    EXPECT_EQ(dir.ReadText("tavrel.cvn"), expected);

    // Read back into a fresh state, it gives the same file again.
    const Settings written = settings;
    // Resetting settings and game first shows that the values come from the file, not from what
    // stayed in memory.
    settings = {};
    game = GameMode::ShiningForce2;
    Load();
    EXPECT_EQ(settings.flags, written.flags);
    EXPECT_EQ(settings.recent.slots, written.recent.slots);
    EXPECT_EQ(settings.default_name, written.default_name);
    EXPECT_EQ(game, GameMode::ShiningForce);
    Save();
    EXPECT_EQ(dir.ReadText("tavrel.cvn"), expected);
}

// A settings file as a user may have left it, read at start-up and written back at exit.
TEST_F(SettingsFilesTest, SettingsFileReadAndWrittenBack)
{
    struct Case
    {
        std::string name;
        std::string file;
        GameMode game; // after reading
        std::string written;
    };
    const std::string header(kHeader);
    const std::string bowie(kBowie);
    // STARTSF sets the game on load but is written only with SWITCHCHECK and Shining Force. Keys
    // match exactly with no leading space; a bare key counts even with =value after it, but not
    // inside an unknown list. BACKUPS takes only a plain non-negative number, capped at 9999, and
    // RECENT paths count only inside a RECENT< list, which keeps six.
    const Case cases[] = {
        {"STARTSF alone starts in Shining Force and is not kept", "STARTSF\r\n",
         GameMode::ShiningForce, header + bowie},
        {"SWITCHCHECK in Shining Force II writes no STARTSF", "SWITCHCHECK\r\n",
         GameMode::ShiningForce2, header + bowie + "SWITCHCHECK\r\n\r\n"},
        {"SWITCHCHECK keeps STARTSF", "STARTSF\r\nSWITCHCHECK\r\n", GameMode::ShiningForce,
         header + bowie + "SWITCHCHECK\r\n\r\nSTARTSF\r\n\r\n"},
        {"NOCONFIRM is kept", "NOCONFIRM\r\n", GameMode::ShiningForce2,
         header + "NOCONFIRM\r\n\r\n" + bowie},
        {"empty NAME_EN stays empty", "NAME_EN=\r\n", GameMode::ShiningForce2,
         header + "NAME_EN=\r\n\r\n"},
        {"keys are case-sensitive and unknown lines dropped",
         "autorecent\r\n AUTOSEARCH\r\nName_En=MAX\r\n* note\r\nOTHER=1\r\nstray line\r\n",
         GameMode::ShiningForce2, header + bowie},
        {"bare keys count in any form", "AUTORECENT=yes\r\nL<\r\nAUTOSEARCH\r\n>\r\n",
         GameMode::ShiningForce2, header + "AUTORECENT\r\n\r\n" + bowie},
        {"LF line ends and any order are rewritten in order",
         "SWITCHCHECK\nNAME_EN=MAX\nRECENT<\n/a.gs0\n>\nAUTOSEARCH\n", GameMode::ShiningForce2,
         header + "RECENT<\r\n/a.gs0\r\n>\r\n\r\nNAME_EN=MAX\r\n\r\nAUTOSEARCH\r\n\r\n"
                  "SWITCHCHECK\r\n\r\n"},
        {"BACKUPS is kept at the end", "BACKUPS=3\r\nNAME_EN=MAX\r\n", GameMode::ShiningForce2,
         header + "NAME_EN=MAX\r\n\r\nBACKUPS=3\r\n\r\n"},
        {"BACKUPS=0 is kept", "BACKUPS=0\r\n", GameMode::ShiningForce2,
         header + bowie + "BACKUPS=0\r\n\r\n"},
        {"a BACKUPS that is no number is dropped", "BACKUPS=-1\r\nBACKUPS\r\nBACKUPS=3x\r\n",
         GameMode::ShiningForce2, header + bowie},
        {"a huge BACKUPS is capped", "BACKUPS=123456789012345678901234567890\r\n",
         GameMode::ShiningForce2, header + bowie + "BACKUPS=9999\r\n\r\n"},
        {"RECENT outside a list is dropped", "RECENT=/a.gs0\r\nRECENT\r\n", GameMode::ShiningForce2,
         header + bowie},
        {"200 RECENT items keep the first six", "RECENT<\r\n" + RecentItems(200) + ">\r\n",
         GameMode::ShiningForce2, header + "RECENT<\r\n" + RecentItems(6) + ">\r\n\r\n" + bowie},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the state each round so a STARTSF or a setting from the previous case cannot
        // carry over.
        settings = {};
        game = GameMode::ShiningForce2;
        dir.WriteText("tavrel.cvn", c.file);
        Load();
        EXPECT_EQ(game, c.game);
        Save();
        EXPECT_EQ(dir.ReadText("tavrel.cvn"), c.written);
    }
}

TEST_F(SettingsFilesTest, RecentListFillsSlotsInFileOrder)
{
    dir.WriteText("tavrel.cvn", "RECENT<\r\n/new.gs0\r\n/older.gs0\r\n/oldest.gs0\r\n>\r\n");
    Load();
    EXPECT_EQ(RecentPaths(), (std::vector<std::string>{"/new.gs0", "/older.gs0", "/oldest.gs0"}));
    // Loading fills the slots but builds no menu, so menu_items stays 0.
    EXPECT_EQ(settings.recent.menu_items, 0);
}

TEST_F(SettingsFilesTest, UserOffsetsAreReadAfterBuiltInsAndWrittenBackInOrder)
{
    dir.WriteText("offset.cvn", "* Tavrel file types and hex offsets\r\n"
                                "\r\n"
                                "TYPE_OFF<\r\n"
                                "zs? 2A0\r\n"
                                "not-an-offset\r\n"
                                "gs5 10c78 1\r\n"
                                ">\r\n"
                                "OTHER<\r\n"
                                "xx 10 0\r\n"
                                ">\r\n");
    Load();
    // Five built-ins plus two user entries: not-an-offset is dropped and the OTHER list is
    // ignored. A missing game reads as 0 and hex digits come back in upper case, so 10c78 is
    // written 10C78.
    ASSERT_EQ(offsets.size(), 7u);
    EXPECT_EQ(FormatOffsetLine(offsets[5]), "zs? 2A0 0");
    EXPECT_FALSE(offsets[5].hard_coded);
    EXPECT_EQ(FormatOffsetLine(offsets[6]), "gs5 10C78 1");

    // 68728 is 0x10C78; built-ins are not written back, so the file lists only the two entries
    // read and this one, in table order.
    AddOffsetEntry(offsets, "kes", 68728, 1, false);
    Save();
    EXPECT_EQ(dir.ReadText("offset.cvn"), "* Tavrel file types and hex offsets\r\n"
                                          "\r\n"
                                          "TYPE_OFF<\r\n"
                                          "zs? 2A0 0\r\n"
                                          "gs5 10C78 1\r\n"
                                          "kes 10C78 1\r\n"
                                          ">\r\n"
                                          "\r\n");
}

// An entry outside the list reads as one too, but one whose pattern holds a
// '>' could only be written back inside the list, where the '>' would close
// it: such an entry is not taken at all, rather than taken and lost at exit.
TEST_F(SettingsFilesTest, OnlyOffsetEntriesThatCanBeWrittenBackAreTaken)
{
    dir.WriteText("offset.cvn", "TYPE_OFF=a> 1 0\r\n"
                                "TYPE_OFF=zs? 2A0 1\r\n"
                                "TYPE_OFF=>b 3 0\r\n");
    Load();
    // Of the three lines only zs? is taken, after the five built-ins; both patterns holding a >
    // are dropped.
    ASSERT_EQ(offsets.size(), 6u);
    EXPECT_EQ(FormatOffsetLine(offsets[5]), "zs? 2A0 1");
    Save();
    // Load adds no built-ins itself, so after clearing, the one entry found shows zs? was written
    // back inside the list and read again.
    offsets.clear();
    Load();
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(FormatOffsetLine(offsets[0]), "zs? 2A0 1");
}

TEST_F(SettingsFilesTest, EmptyOffsetTableWritesNoList)
{
    offsets.clear();
    SaveOffsets(stream, offsets);
    // A wholly empty table writes only the header with no TYPE_OFF list, unlike a table of
    // built-ins alone.
    EXPECT_EQ(dir.ReadText("offset.cvn"), "* Tavrel file types and hex offsets\r\n\r\n");
}

TEST_F(SettingsFilesTest, FilesLiveInTheProgramDirectory)
{
    TempDir elsewhere;
    // With the current directory moved, both files still go beside the program, and neither that
    // folder nor the user folder gets any file.
    std::filesystem::current_path(elsewhere.Path());
    Load();
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "tavrel.cvn"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere.Path() / "tavrel.cvn"));

    Save();
    EXPECT_EQ(dir.ReadText("tavrel.cvn"), std::string(kHeader) + std::string(kBowie));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
    EXPECT_TRUE(std::filesystem::is_empty(config.Path()));
    // Relative paths the user gives keep naming files where the program was started.
    EXPECT_EQ(std::filesystem::current_path(), elsewhere.Path());
}

TEST_F(SettingsFilesTest, NoProgramDirectoryUsesTheCurrentOne)
{
    TempDir current;
    std::filesystem::current_path(current.Path());
    // A stream never given a program directory reads and writes its files in the current
    // directory.
    SettingsStream no_directory;
    LoadSettings(no_directory, settings, game, offsets);
    SaveSettings(no_directory, settings, game, offsets);
    EXPECT_EQ(current.ReadText("tavrel.cvn"), std::string(kHeader) + std::string(kBowie));
    EXPECT_EQ(current.ReadText("offset.cvn"), kEmptyOffsets);
}

// Each way the program's folder can refuse one of the files sends both to the
// user's folder, created on the way; the program's folder is left as it was.
TEST_F(SettingsFilesTest, FilesThatCannotStayBesideTheProgramGoToTheUserFolder)
{
    namespace fs = std::filesystem;
    struct Case
    {
        std::string name;
        std::function<std::string()> program_directory;
    };
    // The first two cases put a folder where one file belongs; the last two give a program
    // directory that cannot hold files at all.
    const Case cases[] = {
        {"a folder in the settings file's place",
         [&] {
             fs::create_directory(dir.Path() / "tavrel.cvn");
             return dir.Path().string();
         }},
        {"a folder in the offsets file's place",
         [&] {
             fs::create_directory(dir.Path() / "offset.cvn");
             return dir.Path().string();
         }},
        {"a program directory that is gone", [&] { return dir.File("gone"); }},
        {"a program directory that is a file",
         [&] {
             dir.WriteText("file", "x");
             return dir.File("file");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left, including a folder in a file's place and the user
        // folder, so each case starts fresh.
        fs::remove_all(dir.Path() / "tavrel.cvn");
        fs::remove_all(dir.Path() / "offset.cvn");
        fs::remove_all(config.Path() / "tavrel");
        SettingsStream files;
        files.SetProgramDirectory(c.program_directory());
        // Taken after the case sets up its program directory, so a folder it created counts as
        // already there.
        const std::set<std::string> before = dir.Names();
        settings = {};
        LoadSettings(files, settings, game, offsets);
        EXPECT_TRUE(fs::exists(UserFolder() / "tavrel.cvn"));
        EXPECT_TRUE(fs::exists(UserFolder() / "offset.cvn"));
#ifndef _WIN32 // which keeps no permission bits
        // The user folder is created readable, writable and searchable by its owner alone.
        EXPECT_EQ(fs::status(UserFolder()).permissions(), fs::perms::owner_all);
#endif

        settings.flags = AUTOSEARCH;
        SaveSettings(files, settings, game, offsets);
        // The save adds no name to the program directory and removes none.
        EXPECT_EQ(dir.Names(), before);
        settings = {};
        LoadSettings(files, settings, game, offsets);
        EXPECT_EQ(settings.flags, AUTOSEARCH) << "read back from the user folder";
    }
}

// The folder takes no new file, but the files in it may still be written:
// they are written in place, the only way to keep the settings at all.
TEST_F(SettingsFilesTest, UnwritableProgramDirectoryWritesItsFilesInPlace)
{
    dir.WriteText("tavrel.cvn", "AUTORECENT\r\n");
    dir.WriteText("offset.cvn", "TYPE_OFF<\r\nzs? 2A0 0\r\n>\r\n");

    namespace fs = std::filesystem;
    const fs::perms old_permissions = fs::status(dir.Path()).permissions();
    fs::permissions(dir.Path(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // A user with enough privilege may still create files in a folder with no write bits; the
    // probe shows whether that happened.
    dir.WriteText("probe", "x");
    const bool still_writable = fs::exists(dir.Path() / "probe");
    if (!still_writable) {
        Load();
        settings.flags = AUTOSEARCH;
        Save();
    }
    // Permissions come back before the skip, which returns from the test, and before the checks,
    // so the temporary folder can be removed either way.
    fs::permissions(dir.Path(), old_permissions);
    if (still_writable)
        GTEST_SKIP() << "this user may write into read-only folders";

    // Both files beside the program keep their contents; the table has only the five built-ins, so
    // the zs? line there was not read, and the saved settings hold AUTOSEARCH without AUTORECENT,
    // in the user folder.
    EXPECT_EQ(dir.ReadText("tavrel.cvn"), "AUTORECENT\r\n");
    EXPECT_EQ(dir.ReadText("offset.cvn"), "TYPE_OFF<\r\nzs? 2A0 0\r\n>\r\n");
    EXPECT_EQ(offsets.size(), 5u) << "the offsets come from the user folder alone";
    std::ifstream written(UserFolder() / "tavrel.cvn", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}),
              std::string(kHeader) + std::string(kBowie) + "AUTOSEARCH\r\n\r\n");
}

// --- Two editors open at once ---

OffsetEntry Entry(std::string pattern, std::int32_t offset, int game = 0)
{
    // Builds an offset entry from a pattern, an offset and a game, 0 unless given, with other
    // fields left at their defaults.
    return OffsetEntry{.pattern = std::move(pattern), .roster_offset = offset, .game = game};
}

std::vector<std::string> Lines(const OffsetTable &table)
{
    std::vector<std::string> lines;
    for (const OffsetEntry &entry : table)
        lines.push_back(FormatOffsetLine(entry));
    return lines;
}

TEST(MergeOffsetsTest, KeepsWhatEitherEditorChanged)
{
    struct Case
    {
        std::string name;
        // Each case gives the editor's own table, the table it last took from the file (empty if
        // it never read or wrote it), and the file's current table.
        OffsetTable ours, filed, on_disk;
        std::vector<std::string> merged;
    };
    const OffsetTable aa{Entry("aa", 0x10)};
    // Entries match by pattern and game. Where ours differs from filed, or both added the entry,
    // ours wins; where only the file's changed, the file's wins. Ours come first in their order,
    // then entries only the file has, each once; an entry gone from the file but still in ours is
    // kept.
    const Case cases[] = {
        {"nothing anywhere", {}, {}, {}, {}},
        {"an entry the other added is kept",
         aa,
         aa,
         {Entry("aa", 0x10), Entry("bb", 0x20)},
         {"aa 10 0", "bb 20 0"}},
        {"an entry we added comes first",
         {Entry("aa", 0x10), Entry("cc", 0x30)},
         aa,
         {Entry("aa", 0x10), Entry("bb", 0x20)},
         {"aa 10 0", "cc 30 0", "bb 20 0"}},
        {"both added the same: ours wins, once",
         {Entry("aa", 0x11)},
         {},
         {Entry("aa", 0x22)},
         {"aa 11 0"}},
        {"the other changed one we did not", aa, aa, {Entry("aa", 0x99)}, {"aa 99 0"}},
        {"we changed one in place: ours wins",
         {Entry("aa", 0x55)},
         aa,
         {Entry("aa", 0x99)},
         {"aa 55 0"}},
        {"the same pattern in another game is another entry",
         aa,
         aa,
         {Entry("aa", 0x10), Entry("aa", 0x40, 1)},
         {"aa 10 0", "aa 40 1"}},
        {"an entry gone from the file is kept", aa, aa, {}, {"aa 10 0"}},
        {"a doubled new entry of the file is added once",
         {},
         {},
         {Entry("dd", 1), Entry("dd", 2)},
         {"dd 1 0"}},
        {"never read, never written: ours and the file's",
         {Entry("aa", 0x10)},
         {},
         {Entry("bb", 0x20)},
         {"aa 10 0", "bb 20 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(MergeOffsets(c.ours, c.filed, c.on_disk)), c.merged);
    }
}

// Both start from the same file; each adds an entry, the second also changes
// one in place, and they exit one after the other.
TEST_F(SettingsFilesTest, TwoEditorsKeepEachOthersOffsets)
{
    dir.WriteText("offset.cvn", "TYPE_OFF<\r\naa 10 0\r\nbb 20 0\r\n>\r\n");
    struct Editor
    {
        SettingsStream stream;
        Settings settings;
        GameMode game = GameMode::ShiningForce2;
        OffsetTable offsets;
    };
    Editor first, second;
    for (Editor *editor : {&first, &second}) {
        editor->stream.SetProgramDirectory(dir.Path().string());
        LoadSettings(editor->stream, editor->settings, editor->game, editor->offsets);
    }
    // Neither editor registers built-ins, so each holds just aa and bb; second.offsets[1] is bb,
    // moved from 0x20 to 0x21.
    AddOffsetEntry(first.offsets, "cc", 0x30, 0, false);
    AddOffsetEntry(second.offsets, "dd", 0x40, 1, false);
    second.offsets[1].roster_offset = 0x21;

    SaveSettings(first.stream, first.settings, first.game, first.offsets);
    // When the second saves, the file holds aa, bb 20 and cc: bb 21 is the second's own change, dd
    // its own addition, and cc, found only in the file, follows them.
    SaveSettings(second.stream, second.settings, second.game, second.offsets);
    EXPECT_EQ(dir.ReadText("offset.cvn"), "* Tavrel file types and hex offsets\r\n\r\n"
                                          "TYPE_OFF<\r\naa 10 0\r\nbb 21 0\r\ndd 40 1\r\n"
                                          "cc 30 0\r\n>\r\n\r\n");

    // The first exits again later (after a reload of the settings, say): the
    // second's change in place stays, since the first never changed that entry.
    SaveSettings(first.stream, first.settings, first.game, first.offsets);
    // The first still holds bb at 0x20, the value it read, so the file's 0x21 stays; cc now comes
    // from the first's own table, and dd follows as the file's.
    EXPECT_EQ(dir.ReadText("offset.cvn"), "* Tavrel file types and hex offsets\r\n\r\n"
                                          "TYPE_OFF<\r\naa 10 0\r\nbb 21 0\r\ncc 30 0\r\n"
                                          "dd 40 1\r\n>\r\n\r\n");
}

} // namespace

} // namespace tavrel
