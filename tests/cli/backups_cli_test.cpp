// tavrel-cli's copies of a file before it writes it: `backups`, `restore`,
// --no-backup and the BACKUPS setting, as a user runs them.
#include "tests/cli/cli_process.h"
#include "tests/cli/demo_files.h"
#include "tests/common/scoped_env.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavrel {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class BackupsCliTest : public ::testing::Test
{
protected:
    // Members are built in declaration order before this body runs, so `original` already holds
    // the state bytes that each test starts from.
    BackupsCliTest() { dir.Write("slot.gs0", original); }

    // Every run works inside `dir`, so bare file names such as slot.gs0 resolve there.
    CliResult Run(const std::vector<std::string> &args, const fs::path &program = BuiltCli())
    {
        return RunCli(args, dir.Path(), program);
    }
    // The lines `backups` prints for slot.gs0.
    std::vector<std::string> Listed()
    {
        // CopyCount counts these lines, so a file with no copies must make `backups` exit 0 with
        // empty output.
        const CliResult listed = Run({"backups", "slot.gs0"});
        EXPECT_EQ(listed.exit_code, 0) << listed.err;
        return Lines(listed.out);
    }
    std::size_t CopyCount() { return Listed().size(); }

    TempDir dir;
    TempDir data;
    // Copies land under data/tavrel/backups for the fixture's whole life, as the expected paths in
    // later tests show.
    ScopedEnv data_home{"XDG_DATA_HOME", data.Path().string()};
    const Bytes original = Sf2State();
};

TEST_F(BackupsCliTest, RestorePutsTheCopyBackAndKeepsTheFileFirst)
{
    ASSERT_EQ(Run({"set", "slot.gs0", "0", "hp_max=50"}).exit_code, 0);
    const Bytes edited = dir.Read("slot.gs0");
    const std::vector<std::string> listed = Listed();
    ASSERT_EQ(listed.size(), 1u);
    // The only copy is numbered 1.
    EXPECT_TRUE(listed[0].starts_with("1  20")) << listed[0];
    // The copy is the size of the unedited state, so it was taken before the edit was written.
    EXPECT_NE(listed[0].find("  " + std::to_string(original.size()) + " bytes  " +
                             (data.Path() / "tavrel/backups/slot_").string()),
              std::string::npos)
        << listed[0];

    // With no number, the restore takes copy 1.
    const CliResult restored = Run({"restore", "slot.gs0"});
    EXPECT_EQ(restored.exit_code, 0) << restored.err;
    EXPECT_TRUE(restored.out.starts_with("slot.gs0: restored the backup of 20")) << restored.out;
    EXPECT_EQ(dir.Read("slot.gs0"), original);
    // The edited file was kept before the restore replaced it: it is now the newest.
    ASSERT_EQ(CopyCount(), 2u);
    // Copy 1 is now the edited file kept by the first restore; with --no-backup, this restore adds
    // no copy, so the count stays at 2.
    ASSERT_EQ(Run({"restore", "slot.gs0", "1", "--no-backup"}).exit_code, 0);
    EXPECT_EQ(dir.Read("slot.gs0"), edited);
    EXPECT_EQ(CopyCount(), 2u);
}

TEST_F(BackupsCliTest, ADeletedFileIsRestored)
{
    // This write leaves one copy, which is then the only source of the deleted file.
    ASSERT_EQ(Run({"all", "slot.gs0"}).exit_code, 0);
    fs::remove(dir.File("slot.gs0"));
    EXPECT_EQ(Run({"restore", "slot.gs0"}).exit_code, 0);
    EXPECT_EQ(dir.Read("slot.gs0"), original);
}

TEST_F(BackupsCliTest, EveryWriteKeepsACopyUnlessToldNot)
{
    struct Case
    {
        std::vector<std::string> args;
        std::size_t copies;
    };
    const Case cases[] = {
        {{"set", "slot.gs0", "0", "hp_max=50"}, 1},
        {{"set", "slot.gs0", "0", "hp_max=50", "--no-backup"}, 0},
        {{"set", "slot.gs0", "0", "hp_max=50", "--dry-run"}, 0},
        {{"all", "slot.gs0"}, 1},
        {{"all", "slot.gs0", "--no-backup"}, 0},
        {{"fix", "slot.gs0", "--dry-run"}, 0},
    };
    // Each case gets a fresh data folder and a fresh original file, so its count starts at zero
    // and no earlier case can add to it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        TempDir fresh;
        const ScopedEnv home("XDG_DATA_HOME", fresh.Path().string());
        dir.Write("slot.gs0", original);
        const CliResult result = Run(c.args);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        // A write that keeps its copy prints nothing on stderr.
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(CopyCount(), c.copies);
    }
}

TEST_F(BackupsCliTest, RestoreRefusesACopyThatIsNotThere)
{
    CliResult result = Run({"restore", "slot.gs0"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "tavrel-cli: no backups of 'slot.gs0' in '" +
                              (data.Path() / "tavrel/backups").string() + "'\n");
    ASSERT_EQ(Run({"all", "slot.gs0"}).exit_code, 0);
    // With one copy, asking for copy 2 fails with exit code 1 and names the count.
    result = Run({"restore", "slot.gs0", "2"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "tavrel-cli: 'slot.gs0' has no backup 2 (it has 1)\n");
    // Copy 0 gets exit code 2, not the 1 of a missing copy.
    EXPECT_EQ(Run({"restore", "slot.gs0", "0"}).exit_code, 2);
    // Neither refused restore put the copy back, so the file still holds what `all` wrote.
    EXPECT_NE(dir.Read("slot.gs0"), original);
}

// A data folder that takes no copy: every file is still written, and one
// line says so.
TEST_F(BackupsCliTest, AFolderThatTakesNoCopyIsToldOnce)
{
    data.Write("file", {});
    // A regular file as the data folder leaves no place for the backups folder.
    const ScopedEnv home("XDG_DATA_HOME", data.File("file"));
    dir.Write("other.gs0", original);
    const CliResult result = Run({"all", "slot.gs0", "other.gs0"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(dir.Read("slot.gs0"), original);
    EXPECT_NE(dir.Read("other.gs0"), original);
    const std::vector<std::string> lines = Lines(result.err);
    // Two files were written, yet only one line reports the missing copies.
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_TRUE(lines[0].starts_with("tavrel-cli: No backup of 'slot.gs0' could be kept in '"))
        << lines[0];
}

// BACKUPS in the editor's settings beside the program sets how many stay.
TEST_F(BackupsCliTest, TheSettingSetsHowManyCopiesStay)
{
    TempDir program;
    // A copy in a folder of its own reads the tavrel.cvn placed beside it.
    fs::copy_file(BuiltCli(), program.Path() / "tavrel-cli");
    fs::permissions(program.Path() / "tavrel-cli", fs::perms::owner_all);
    for (const auto &[setting, copies] : {std::pair{"BACKUPS=3", 3u}, std::pair{"BACKUPS=0", 0u}}) {
        SCOPED_TRACE(setting);
        TempDir fresh;
        const ScopedEnv home("XDG_DATA_HOME", fresh.Path().string());
        program.WriteText("tavrel.cvn", std::string(setting) + "\r\n");
        // Five writes are more than the three copies BACKUPS=3 allows, so the limit must drop the
        // older copies.
        for (int level = 2; level <= 6; ++level)
            ASSERT_EQ(Run({"set", "slot.gs0", "0", "level=" + std::to_string(level)},
                          program.Path() / "tavrel-cli")
                          .exit_code,
                      0);
        EXPECT_EQ(CopyCount(), copies);
    }
}

} // namespace

} // namespace tavrel
