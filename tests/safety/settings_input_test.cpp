// Settings and offsets files as a hand edit, a crash or a stray program may
// leave them: start-up must read them without failing, keep its limits, and
// the next exit must write files that read back as the same settings.
#include "settings/settings_files.h"
#include "settings/settings_flags.h"
#include "settings/settings_stream.h"
#include "tests/common/scoped_env.h"
#include "tests/common/temp_dir.h"
#include "tests/safety/child_process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>
#include <sstream>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

std::string Repeat(std::string_view text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string Garbage(std::size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

struct Loaded
{
    Settings settings;
    GameMode game = GameMode::ShiningForce2;
    OffsetTable offsets;

    std::vector<std::string> Recent() const
    {
        std::vector<std::string> paths;
        for (int slot = 0; slot < RecentCount(settings.recent); ++slot)
            paths.push_back(*settings.recent.slots[slot]);
        return paths;
    }
    std::vector<std::string> UserOffsets() const
    {
        std::vector<std::string> lines;
        for (const OffsetEntry &entry : offsets) {
            if (!entry.hard_coded)
                lines.push_back(entry.pattern + " " + std::to_string(entry.roster_offset) + " " +
                                std::to_string(entry.game));
        }
        return lines;
    }
};

bool operator==(const Loaded &a, const Loaded &b)
{
    return a.settings.flags == b.settings.flags &&
           a.settings.default_name == b.settings.default_name && a.Recent() == b.Recent() &&
           a.game == b.game && a.UserOffsets() == b.UserOffsets();
}

class SettingsInputTest : public ::testing::Test
{
protected:
    SettingsInputTest() { stream.SetProgramDirectory(dir.Path().string()); }

    Loaded Load()
    {
        Loaded loaded;
        RegisterBuiltInOffsets(loaded.offsets);
        LoadSettings(stream, loaded.settings, loaded.game, loaded.offsets);
        return loaded;
    }
    void Save(const Loaded &loaded)
    {
        SaveSettings(stream, loaded.settings, loaded.game, loaded.offsets);
    }
    // Every line the program wrote reads back whole.
    void ExpectShortLines(std::string_view name)
    {
        std::istringstream lines(dir.ReadText(name));
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 256u) << name; // with its CR
    }

    TempDir dir;
    SettingsStream stream;
};

TEST_F(SettingsInputTest, MalformedFilesLoadWithinLimitsAndSaveCleanly)
{
    struct Case
    {
        std::string name, text;
        std::vector<std::string> recent;
        std::string default_name = "BOWIE";
        SettingsFlags flags = 0;
    };
    std::vector<std::string> two_hundred;
    std::string recent_list = "RECENT<\r\n";
    for (int i = 0; i < 200; ++i) {
        two_hundred.push_back("/saves/" + std::to_string(i) + ".gs0");
        recent_list += two_hundred.back() + "\r\n";
    }
    const Case cases[] = {
        {"300-character line",
         "NAME_EN=" + std::string(292, 'x') + "\r\n",
         {},
         std::string(247, 'x')},
        {"unclosed list", "RECENT<\r\na\r\nNAME_EN=SARAH\r\n", {"a", "NAME_EN=SARAH"}},
        {"lines only of = and <",
         "=\r\n====\r\n<\r\n<<<\r\nAUTOSEARCH\r\n",
         {},
         "BOWIE",
         AUTOSEARCH},
        {"a thousand empty lists",
         Repeat("RECENT<\r\n>\r\n", 1000) + "AUTORECENT\r\n",
         {},
         "BOWIE",
         AUTORECENT},
        {"200 recent items", recent_list + ">\r\n",
         std::vector(two_hundred.begin(), two_hundred.begin() + 6)},
        {"a RECENT entry outside a list", "RECENT=/x.gs0\r\n", {}},
        {"bytes beyond ASCII",
         "NAME_EN=\xC9lodie\x80\xFF\r\nRECENT<\r\n/s\xE9/a.gs0\r\n>\r\n",
         {"/s\xE9/a.gs0"},
         "\xC9lodie\x80\xFF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dir.WriteText("tavrel.cvn", c.text);
        const Loaded loaded = Load();
        EXPECT_EQ(loaded.Recent(), c.recent);
        EXPECT_EQ(loaded.settings.default_name, c.default_name);
        EXPECT_EQ(loaded.settings.flags, c.flags);
        Save(loaded);
        ExpectShortLines("tavrel.cvn");
        EXPECT_EQ(Load(), loaded);
    }
}

TEST_F(SettingsInputTest, BinaryGarbageInBothFilesLoadsAndSavesCleanly)
{
    dir.WriteText("tavrel.cvn", Garbage(1 << 16));
    dir.WriteText("offset.cvn", "TYPE_OFF<\r\n" + Garbage(1 << 16));
    const Loaded loaded = Load();
    EXPECT_LE(RecentCount(loaded.settings.recent), kRecentSlots);
    Save(loaded);
    ExpectShortLines("tavrel.cvn");
    ExpectShortLines("offset.cvn");
    EXPECT_EQ(Load(), loaded);
}

// Values the settings format cannot hold on one line used to come back as
// several wrong entries, or as keys of their own.
TEST_F(SettingsInputTest, ValuesTheFormatCannotHoldNeverComeBackAsOtherEntries)
{
    Loaded loaded = Load();
    loaded.settings.recent.slots = {"/a.gs0", std::string(600, 'p'), "/b>c.gs0", "*d.gme",
                                    "/e.gs0"};
    // Cut after 247 characters, the rest of the name would read as STARTSF.
    loaded.settings.default_name = std::string(247, 'n') + "STARTSF";
    AddOffsetEntry(loaded.offsets, "*s0", 0x100, 0, false);
    AddOffsetEntry(loaded.offsets, "a>b", 0x200, 0, false);
    AddOffsetEntry(loaded.offsets, "", 0x300, 1, false);
    AddOffsetEntry(loaded.offsets, "zz9", 0x400, 1, false);
    Save(loaded);

    const Loaded back = Load();
    EXPECT_EQ(back.Recent(), (std::vector<std::string>{"/a.gs0", "/e.gs0"}));
    EXPECT_EQ(back.settings.default_name, std::string(247, 'n'));
    EXPECT_EQ(back.game, GameMode::ShiningForce2);
    EXPECT_EQ(back.UserOffsets(), (std::vector<std::string>{"*s0 256 0", "zz9 1024 1"}));
}

// An installed program's folder is not its user's: the settings live in the
// user's folder, which the first start creates, and come back at the next one.
TEST_F(SettingsInputTest, AnUnwritableProgramDirectoryKeepsItsFilesAndTheSettingsGoToTheUser)
{
    if (geteuid() == 0 && !CanDropToNobody())
        GTEST_SKIP() << "running as root without a \"nobody\" user to check as";
    dir.WriteText("tavrel.cvn", "AUTORECENT\r\n");
    // Read-only for its owner too: a file the user may write would be written
    // in place, the folder taking no new file.
    fs::permissions(dir.Path() / "tavrel.cvn",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    fs::permissions(dir.Path(), fs::perms::owner_write, fs::perm_options::remove);
    TempDir home;
    OpenFolderToNobody(home.Path().string());
    const fs::path config = home.Path() / "config";
    const std::optional<std::string> result = RunInChild(
        [&] {
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            Loaded first = Load();
            first.settings.flags = AUTOSEARCH;
            first.settings.recent.slots[0] = "/saves/a.gs0";
            AddOffsetEntry(first.offsets, "zz9", 0x400, 1, false);
            Save(first);
            const Loaded next = Load();
            return std::to_string(first.settings.flags) + " " + std::to_string(next == first);
        },
        ChildUser::AsUnprivileged);
    fs::permissions(dir.Path(), fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(result);
    // The program's own file is not read: it is not this user's.
    EXPECT_EQ(*result, "8 1");
    EXPECT_EQ(dir.ReadText("tavrel.cvn"), "AUTORECENT\r\n");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"tavrel.cvn"});
    EXPECT_EQ(fs::status(config / "tavrel").permissions(), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_regular_file(config / "tavrel" / "tavrel.cvn"));
    EXPECT_TRUE(fs::is_regular_file(config / "tavrel" / "offset.cvn"));
}

// Start-up reads the settings files whatever sits at their names: a pipe
// would wait for a writer and a device (here a link to one) never ends, so
// both read as no file, and exit leaves them as they are. The load runs in a
// child with an alarm, so that a hang fails the test.
TEST_F(SettingsInputTest, APipeOrADeviceInPlaceOfASettingsFileNeverHoldsUpTheStart)
{
    ASSERT_EQ(mkfifo(dir.File("tavrel.cvn").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.Path() / "offset.cvn");
    const std::optional<std::string> result = RunInChild([&] {
        alarm(10);
        Loaded loaded = Load();
        loaded.settings.flags = AUTOSEARCH;
        Save(loaded);
        return *loaded.settings.default_name + " " + std::to_string(loaded.UserOffsets().size());
    });
    ASSERT_TRUE(result) << "the start hung or ended the process";
    EXPECT_EQ(*result, "BOWIE 0");
    EXPECT_TRUE(fs::is_fifo(dir.File("tavrel.cvn")));
    EXPECT_EQ(fs::read_symlink(dir.Path() / "offset.cvn"), "/dev/zero");
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"tavrel.cvn", "offset.cvn"}));
}

// Whatever waits at a name the settings writer might pick for its new file,
// it is never followed: the new file is made where nothing is.
TEST_F(SettingsInputTest, ALinkPlantedAsTheTemporaryFileIsNotFollowed)
{
    TempDir elsewhere;
    elsewhere.WriteText("victim", "keep me");
    std::set<std::string> planted;
    for (const char *file : {"tavrel.cvn", "offset.cvn"}) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = std::string(file) + ".tmp" + std::to_string(attempt);
            fs::create_symlink(elsewhere.File("victim"), dir.Path() / name);
            planted.insert(name);
        }
    }
    Loaded loaded = Load();
    loaded.settings.flags = NOCONFIRM;
    Save(loaded);
    EXPECT_EQ(elsewhere.ReadText("victim"), "keep me");
    EXPECT_EQ(Load().settings.flags, NOCONFIRM);
    std::set<std::string> names = dir.Names();
    names.erase("tavrel.cvn");
    names.erase("offset.cvn");
    EXPECT_EQ(names, planted);
}

// Root may write any file, so the check runs as "nobody" when the tests run as root.
// Files beside the program that this user may not write are left as they
// are, and the settings live in the user's folder instead, where a change is
// kept.
TEST_F(SettingsInputTest, SettingsFilesThisUserMayNotWriteKeepTheirContent)
{
    if (geteuid() == 0 && !CanDropToNobody())
        GTEST_SKIP() << "running as root without a \"nobody\" user to check as";
    const std::string settings_text = "AUTORECENT\r\n";
    const std::string offsets_text = "TYPE_OFF<\r\nzs? 2A0 0\r\n>\r\n";
    dir.WriteText("tavrel.cvn", settings_text);
    dir.WriteText("offset.cvn", offsets_text);
    const fs::perms read_only =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(dir.Path() / "tavrel.cvn", read_only);
    fs::permissions(dir.Path() / "offset.cvn", read_only);
    OpenFolderToNobody(dir.File(""));
    TempDir config;
    OpenFolderToNobody(config.File(""));
    const ScopedEnv config_home("XDG_CONFIG_HOME", config.Path().string());
    const std::optional<std::string> result = RunInChild(
        [&] {
            Loaded loaded = Load();
            const int read_beside =
                loaded.settings.flags == AUTORECENT || loaded.UserOffsets().size() == 1;
            loaded.settings.flags = AUTOSEARCH;
            Save(loaded);
            Loaded again = Load();
            return std::to_string(read_beside) + std::to_string(again.settings.flags);
        },
        ChildUser::AsUnprivileged);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "0" + std::to_string(AUTOSEARCH));
    EXPECT_EQ(dir.ReadText("tavrel.cvn"), settings_text);
    EXPECT_EQ(dir.ReadText("offset.cvn"), offsets_text);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"tavrel.cvn", "offset.cvn"}));
    EXPECT_TRUE(fs::exists(config.Path() / "tavrel" / "tavrel.cvn"));
}

} // namespace

} // namespace tavrel
