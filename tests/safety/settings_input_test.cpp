// Settings and offsets files as a hand edit, a crash or a stray program may
// leave them: start-up must read them without failing, keep its limits, and
// the next exit must write files that read back as the same settings.
#include "settings/settings_files.h"
#include "settings/settings_flags.h"
#include "settings/settings_stream.h"
#include "tests/common/temp_dir.h"
#include "tests/safety/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <sstream>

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

} // namespace
