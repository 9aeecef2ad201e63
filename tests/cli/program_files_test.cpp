#include "tests/cli/cli_process.h"
#include "tests/cli/demo_files.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tavrel {

namespace {

namespace fs = std::filesystem;

// A copy of the program in a folder of its own, so that the editor's files
// can be put beside it; the save states lie in another folder, the working one.
class ProgramFilesTest : public ::testing::Test
{
protected:
    ProgramFilesTest()
    {
        fs::copy_file(BuiltCli(), Program());
        fs::permissions(Program(), fs::perms::owner_all);
        // A decoy in the working folder: only the program's folder counts.
        saves.WriteText("tavrel.cvn", "NAME_EN=KAZIN\r\nSTARTSF\r\n");
    }

    CliResult Run(const std::vector<std::string> &args)
    {
        return RunCli(args, saves.Path(), Program());
    }

    // tavrel-cli, or tavrel-cli.exe on Windows.
    fs::path Program() const { return program.Path() / BuiltCli().filename(); }

    TempDir program;
    TempDir saves;
};

TEST_F(ProgramFilesTest, MissingFilesAreNotCreated)
{
    saves.Write("slot.gs0", Sf2State());
    EXPECT_EQ(Run({"show", "slot.gs0"}).exit_code, 0);
    EXPECT_EQ(Run({"offsets"}).exit_code, 0);
    EXPECT_EQ(program.Names(), std::set<std::string>{Program().filename().string()});
}

TEST_F(ProgramFilesTest, UserOffsetsFollowTheBuiltInOnes)
{
    const std::string offsets = "* Tavrel file types and hex offsets\r\n\r\n"
                                "TYPE_OFF<\r\nzs3 3E8 0\r\ngs5 1000 0\r\nbad line\r\n>\r\n\r\n";
    program.WriteText("offset.cvn", offsets);
    const CliResult listed = Run({"offsets"});
    EXPECT_EQ(listed.exit_code, 0);
    const std::vector<std::string> lines = Lines(listed.out);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5], "zs3 at 3E8    for Shining Force II ");
    EXPECT_EQ(lines[6], "gs5 at 1000   for Shining Force II ");

    // The table entry wins over the name, which stands elsewhere.
    saves.Write("slot.zs3", TextAt(8000, "BOWIE", {5000}));
    EXPECT_TRUE(Run({"show", "slot.zs3", "--game", "sf2"})
                    .out.starts_with("slot.zs3: Shining Force II, roster at 3E8\n"));
    // The built-in "gs*" entry is met first.
    saves.Write("slot.gs5", Sf2State());
    EXPECT_TRUE(Run({"show", "slot.gs5", "--game", "sf2"})
                    .out.starts_with("slot.gs5: Shining Force II, roster at 10C78\n"));
    EXPECT_EQ(program.Read("offset.cvn"),
              std::vector<std::uint8_t>(offsets.begin(), offsets.end()));
}

TEST_F(ProgramFilesTest, TheSettingsGiveTheSearchNameAndTheStartingGame)
{
    const std::string settings = "* Tavrel Corvane data\r\n\r\nNAME_EN=SARAH\r\n\r\n";
    program.WriteText("tavrel.cvn", settings);
    saves.Write("slot.bin", demo::MakeDump(GameMode::ShiningForce2));
    EXPECT_TRUE(
        Run({"show", "slot.bin"}).out.starts_with("slot.bin: Shining Force II, roster at 10CB0\n"));
    EXPECT_TRUE(Run({"find", "slot.bin", "BOWIE"}).out == "10C78\n");

    program.WriteText("tavrel.cvn", "STARTSF\r\n");
    saves.Write("slot.gs0", SfState());
    EXPECT_TRUE(
        Run({"show", "slot.gs0"}).out.starts_with("slot.gs0: Shining Force, roster at C10A\n"));
    EXPECT_TRUE(Run({"show", "slot.gs0", "--game", "sf2"})
                    .out.starts_with("slot.gs0: Shining Force II, roster at 10C78\n"));
    EXPECT_EQ(program.Names(),
              (std::set<std::string>{Program().filename().string(), "tavrel.cvn"}));
}

} // namespace

} // namespace tavrel
