#include "settings/settings_files.h"

#include "settings/settings_flags.h"
#include "settings/settings_stream.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view kHeader = "* Tavrel Corvane data\r\n\r\n";
constexpr std::string_view kBowie = "NAME_EN=BOWIE\r\n\r\n";
constexpr std::string_view kEmptyOffsets = "* Tavrel file types and hex offsets\r\n"
                                           "\r\n"
                                           "TYPE_OFF<\r\n"
                                           ">\r\n"
                                           "\r\n";

std::string RecentItems(int count)
{
    std::string items;
    for (int i = 0; i < count; ++i)
        items += "/saves/" + std::to_string(i) + ".gs0\r\n";
    return items;
}

// The program directory is a fresh temporary folder; the process's current
// directory is put back afterwards.
class SettingsFilesTest : public testing::Test
{
protected:
    SettingsFilesTest()
        : start_directory_(std::filesystem::current_path())
    {
        stream.SetProgramDirectory(dir.Path().string());
        RegisterBuiltInOffsets(offsets);
    }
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
    SettingsStream stream;
    Settings settings;
    GameMode game = GameMode::ShiningForce2;
    OffsetTable offsets;
};

TEST_F(SettingsFilesTest, FirstRunCreatesBothFilesAndWritesBowie)
{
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

    Save();
    EXPECT_EQ(dir.ReadText("tavrel.cvn"), std::string(kHeader) + std::string(kBowie));
    EXPECT_EQ(dir.ReadText("offset.cvn"), kEmptyOffsets);
}

TEST_F(SettingsFilesTest, EveryGroupIsWrittenInOrder)
{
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
        {"RECENT outside a list is dropped", "RECENT=/a.gs0\r\nRECENT\r\n", GameMode::ShiningForce2,
         header + bowie},
        {"200 RECENT items keep the first six", "RECENT<\r\n" + RecentItems(200) + ">\r\n",
         GameMode::ShiningForce2, header + "RECENT<\r\n" + RecentItems(6) + ">\r\n\r\n" + bowie},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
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
    ASSERT_EQ(offsets.size(), 7u);
    EXPECT_EQ(FormatOffsetLine(offsets[5]), "zs? 2A0 0");
    EXPECT_FALSE(offsets[5].hard_coded);
    EXPECT_EQ(FormatOffsetLine(offsets[6]), "gs5 10C78 1");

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
    ASSERT_EQ(offsets.size(), 6u);
    EXPECT_EQ(FormatOffsetLine(offsets[5]), "zs? 2A0 1");
    Save();
    offsets.clear();
    Load();
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(FormatOffsetLine(offsets[0]), "zs? 2A0 1");
}

TEST_F(SettingsFilesTest, EmptyOffsetTableWritesNoList)
{
    offsets.clear();
    SaveOffsets(stream, offsets);
    EXPECT_EQ(dir.ReadText("offset.cvn"), "* Tavrel file types and hex offsets\r\n\r\n");
}

TEST_F(SettingsFilesTest, FilesLiveInTheProgramDirectory)
{
    TempDir elsewhere;
    std::filesystem::current_path(elsewhere.Path());
    Load();
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "tavrel.cvn"));
    EXPECT_FALSE(std::filesystem::exists(elsewhere.Path() / "tavrel.cvn"));

    std::filesystem::current_path(elsewhere.Path());
    Save();
    EXPECT_EQ(dir.ReadText("tavrel.cvn"), std::string(kHeader) + std::string(kBowie));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path()));
}

TEST_F(SettingsFilesTest, MissingProgramDirectoryUsesTheCurrentOne)
{
    TempDir current;
    std::filesystem::current_path(current.Path());
    SettingsStream no_directory;
    LoadSettings(no_directory, settings, game, offsets);

    SettingsStream missing_directory;
    missing_directory.SetProgramDirectory(dir.File("gone"));
    SaveSettings(missing_directory, settings, game, offsets);
    EXPECT_EQ(current.ReadText("tavrel.cvn"), std::string(kHeader) + std::string(kBowie));
    EXPECT_EQ(current.ReadText("offset.cvn"), kEmptyOffsets);
}

TEST_F(SettingsFilesTest, UnwritableSettingsFileKeepsItAndStillWritesOffsets)
{
    // A folder in the settings file's place cannot be written, whoever runs the test.
    std::filesystem::create_directory(dir.Path() / "tavrel.cvn");
    dir.WriteText("offset.cvn", "old");
    Load();
    Save();
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "tavrel.cvn"));
    EXPECT_EQ(dir.ReadText("offset.cvn"), kEmptyOffsets);
}

// The folder takes no new file, but the files in it may still be written:
// they are written in place, the only way to keep the settings at all.
TEST_F(SettingsFilesTest, UnwritableProgramDirectoryWritesItsFilesInPlace)
{
    dir.WriteText("tavrel.cvn", "AUTORECENT\r\n");
    dir.WriteText("offset.cvn", "TYPE_OFF<\r\nzs? 2A0 0\r\n>\r\n");
    Load();
    settings.flags = 0;
    offsets.clear();

    namespace fs = std::filesystem;
    const fs::perms old_permissions = fs::status(dir.Path()).permissions();
    fs::permissions(dir.Path(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    dir.WriteText("probe", "x");
    const bool still_writable = fs::exists(dir.Path() / "probe");
    if (!still_writable)
        Save();
    fs::permissions(dir.Path(), old_permissions);
    if (still_writable)
        GTEST_SKIP() << "this user may write into read-only folders";

    EXPECT_EQ(dir.ReadText("tavrel.cvn"), std::string(kHeader) + std::string(kBowie));
    EXPECT_EQ(dir.ReadText("offset.cvn"), "* Tavrel file types and hex offsets\r\n\r\n");
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"offset.cvn", "tavrel.cvn"}));
}

} // namespace
