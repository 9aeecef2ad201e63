/*
 * Runs the built program end to end on files written into a temporary folder, and checks the exit
 * code, standard output and standard error of each run. Most tests list Case values that Check
 * runs one by one, each as a fresh process in the fixture's folder. The fixture writes the same
 * files again before every test. The cases cover the offset table, name search, locating the
 * roster, usage mistakes that exit with 2, help text, read-only files, files that are not regular,
 * the conventions of a command-line tool, and output that cannot be written. One test runs the
 * program from a child process as an unprivileged user.
 */
#include "core/version.h"
#include "tests/cli/cli_process.h"
#include "tests/cli/demo_files.h"
#include "tests/common/temp_dir.h"
#include "tests/safety/child_process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavrel {

namespace {

// What one run must give: the whole output (or only its start), and for a
// failure one stderr line that contains `err`.
struct Case
{
    // Passed after the program path, exactly as given.
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    // When false, only the start of stdout is compared, for runs that print more than the line
    // checked.
    bool whole_out = true;
    // Looked for anywhere in stderr, and the empty default matches any message. It is not used
    // when exit_code is 0, because stderr must then be empty.
    std::string err = "";
};

// Brackets show where each argument begins and ends in the trace, so an empty value or a space is
// visible. For example, {"find", "a"} gives "tavrel-cli [find] [a]".
std::string Joined(const std::vector<std::string> &args)
{
    std::string text = "tavrel-cli";
    for (const std::string &arg : args)
        text += " [" + arg + "]";
    return text;
}

class CommandsTest : public ::testing::Test
{
protected:
    // The expected outputs show TextAt placing the text at each listed offset in a file of the
    // given size. two.bin holds BOWIE at 1000 and 5000, which are reported as 3E8 and 1388.
    // end.bin's ten bytes at 7990 end the 8000-byte file, putting BOWIE at 7995 (1F3B) right after
    // a lone B.
    CommandsTest()
    {
        dir.Write("slot.gs0", Sf2State());
        dir.Write("slot.gs1", SfState());
        dir.Write("two.bin", TextAt(8000, "BOWIE", {1000, 5000}));
        dir.Write("near_end.bin", TextAt(8000, "BOWIE", {7000}));
        dir.Write("aaa.bin", TextAt(8000, "AAA", {0}));
        dir.Write("tiny.gs0", TextAt(1000, "BOWIE", {10}));
        dir.Write("end.bin", TextAt(8000, "xxxxBBOWIE", {7990}));
    }

    // A successful run must leave stderr empty. A failing run must print exactly one stderr line,
    // prefixed with the program name, that contains c.err.
    void Check(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(Joined(c.args));
            const CliResult result = RunCli(c.args, dir.Path());
            EXPECT_EQ(result.exit_code, c.exit_code) << result.err;
            if (c.whole_out)
                EXPECT_EQ(result.out, c.out);
            else
                EXPECT_TRUE(result.out.starts_with(c.out)) << result.out;
            if (c.exit_code == 0) {
                EXPECT_EQ(result.err, "");
                continue;
            }
            EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
            EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
            EXPECT_TRUE(result.err.starts_with("tavrel-cli: ")) << result.err;
        }
    }

    TempDir dir;
};

TEST_F(CommandsTest, OffsetsListsTheBuiltInTableAsTheAddAnOffsetListShowsIt)
{
    Check({{{"offsets"},
            0,
            "gs* at 10C78  for Shining Force II ^\n"
            "gs* at C10A   for Shining Force ^\n"
            "ks* at 10898  for Shining Force II ^\n"
            "ks* at BD2A   for Shining Force ^\n"
            "kes at E800   for Shining Force II ^\n"}});
}

TEST_F(CommandsTest, FindListsWhatSearchAndContinueVisit)
{
    Check({
        {{"find", "slot.gs0", "BOWIE"}, 0, "10C78\n"},
        {{"find", "two.bin", "BOWIE"}, 0, "3E8\n1388\n"},
        // Continue starts two bytes past a hit, so the hit at 1 is never visited.
        {{"find", "aaa.bin", "AA"}, 0, "0\n"},
        // A hit too close to the end is still a hit of the search.
        {{"find", "near_end.bin", "BOWIE"}, 0, "1B58\n"},
        // A false start right before a name that ends the file.
        {{"find", "end.bin", "BOWIE"}, 0, "1F3B\n"},
        {{"find", "slot.gs0", "bowie"}, 1, "", true, "slot.gs0: name \"bowie\" not found"},
        {{"find", "missing.gs0", "BOWIE"}, 1, "", true, "Error Opening 'missing.gs0'"},
    });
}

TEST_F(CommandsTest, ShowLocatesTheRosterLikeTheEditor)
{
    // --offset accepts a 0x prefix and lower case, while output is always upper-case hexadecimal
    // without a prefix.
    Check({
        {{"show", "slot.gs0"}, 0, "slot.gs0: Shining Force II, roster at 10C78\n", false},
        {{"show", "slot.gs1", "--game", "sf1"},
         0,
         "slot.gs1: Shining Force, roster at C10A\n",
         false},
        // No table entry for .bin: the name search finds the first hit.
        {{"show", "two.bin"}, 0, "two.bin: Shining Force II, roster at 3E8\n", false},
        {{"show", "slot.gs0", "--name", "SARAH"},
         0,
         "slot.gs0: Shining Force II, roster at 10CB0\n",
         false},
        {{"show", "slot.gs0", "--offset", "0x3e8"},
         0,
         "slot.gs0: Shining Force II, roster at 3E8\n",
         false},
    });
}

TEST_F(CommandsTest, ShowTellsWhyNoRosterWasLocated)
{
    // Offsets are read as hexadecimal, so 23000 is 143360, the file's own length, and not one byte
    // of the roster fits. In tiny.gs0 the table's 10C78 is 68728, far past 1000.
    Check({
        {{"show", "tiny.gs0"},
         1,
         "",
         true,
         "tiny.gs0: the offset table places the roster at 10C78, which does not fit in 1000 "
         "bytes"},
        {{"show", "two.bin", "--name", "bowie"}, 1, "", true, "two.bin: name \"bowie\" not found"},
        {{"show", "near_end.bin"}, 1, "", true, "found at 1B58, too close to the end"},
        {{"show", "slot.gs0", "--offset", "23000"},
         1,
         "",
         true,
         "no room for the roster at 23000 in 143360 bytes"},
        // Shining Force's gold lies in front of the roster; a base of 0 still shows.
        {{"show", "slot.gs1", "--game", "sf1", "--offset", "0"},
         0,
         "slot.gs1: Shining Force, roster at 0\n",
         false},
        {{"show", "missing.gs0"}, 1, "", true, "Error Opening 'missing.gs0'"},
    });
}

TEST_F(CommandsTest, UsageMistakesExitWithTwoAndOneLine)
{
    // Every usage mistake exits with 2, unlike failures on a file, which exit with 1. 4294967296
    // is one past the largest value the next test names.
    Check({
        {{}, 2, "", true, "A subcommand is required"},
        {{"show"}, 2, "", true, "FILE is required"},
        {{"rename", "slot.gs0"}, 2, "", true, "unknown command 'rename'; see tavrel-cli --help"},
        {{"show", "slot.gs0", "--game", "sf3"}, 2, "", true, "--game"},
        {{"show", "slot.gs0", "--offset", "12G"}, 2, "", true, "not a hexadecimal offset: 12G"},
        {{"show", "slot.gs0", "--offset", "1", "--name", "X"}, 2, "", true, "excludes"},
        {{"find", "slot.gs0"}, 2, "", true, "NAME is required"},
        {{"heal"}, 2, "", true, "FILE is required"},
        {{"set", "slot.gs0", "0"}, 2, "", true, "required"},
        {{"set", "slot.gs0", "30", "level=1"}, 2, "", true, "character 30 is not 0 to 29"},
        {{"set", "slot.gs0", "0", "level"}, 2, "", true, "\"level\" is not FIELD=VALUE"},
        {{"set", "slot.gs0", "0", "strength=1"}, 2, "", true, "unknown field \"strength\""},
        {{"set", "slot.gs0", "0", "item4=1"}, 2, "", true, "unknown field \"item4\""},
        {{"set", "slot.gs0", "0", "hp_max=-1"}, 2, "", true, "\"-1\" is not a number"},
        {{"set", "slot.gs0", "0", "gold=4294967296"}, 2, "", true, "is not a number"},
        {{"set", "slot.gs0", "0", "item0=Excalibur"},
         2,
         "",
         true,
         "\"Excalibur\" is neither a number nor an item name"},
        {{"set", "slot.gs0", "0", "class=sdmn"}, 2, "", true, "nor a class name"},
        {{"set", "slot.gs0", "0", "spell0="}, 2, "", true, "nor a spell name"},
        {{"set", "slot.gs0", "0", "spell0_level=5"},
         2,
         "",
         true,
         "spell level \"5\" is not 1 to 4"},
        {{"set", "slot.gs0", "0", "item0_equipped=yes"}, 2, "", true, "is not 0, 1, true or false"},
        {{"set", "slot.gs0", "0", "name=ABCDEFGH"}, 2, "", true, "longer than 7 characters"},
        {{"set", "slot.gs1", "0", "att_mod=1", "--game", "sf1"},
         2,
         "",
         true,
         "Shining Force has no att_mod"},
        {{"set", "slot.gs1", "0", "caravan0=1", "--game", "sf1"},
         2,
         "",
         true,
         "Shining Force has no caravan"},
        {{"set", "slot.gs0", "0", "caravan64=1"}, 2, "", true, "unknown field \"caravan64\""},
    });
}

TEST_F(CommandsTest, EveryProblemOfOneSetGetsItsOwnLine)
{
    // All three mistakes are reported in one run: the field problems in argument order first, then
    // the character number.
    const CliResult result = RunCli({"set", "slot.gs0", "31", "x=1", "level=y"}, dir.Path());
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(Lines(result.err),
              (std::vector<std::string>{"tavrel-cli: unknown field \"x\"",
                                        "tavrel-cli: \"y\" is not a number from 0 to 4294967295",
                                        "tavrel-cli: character 31 is not 0 to 29"}));
}

TEST_F(CommandsTest, EveryCommandHasHelpWithExamples)
{
    // Each subcommand's help must exit with 0, contain an example, and show the command as it is
    // typed.
    for (const char *command :
         {"show", "find", "set", "heal", "prepare", "fix", "all", "offsets"}) {
        SCOPED_TRACE(command);
        const CliResult result = RunCli({command, "--help"}, dir.Path());
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_NE(result.out.find("Example"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find(std::string("tavrel-cli ") + command), std::string::npos);
    }
    EXPECT_EQ(RunCli({"--help"}, dir.Path()).exit_code, 0);
}

// Root may write any file, so the check runs as "nobody" when the tests run as root.
TEST_F(CommandsTest, ReadingCommandsWorkOnAReadOnlyFile)
{
    // Root's writes would succeed despite the permissions, so as root the child runs as "nobody"
    // instead. Without such a user there is nothing to check.
    if (geteuid() == 0 && !CanDropToNobody())
        GTEST_SKIP() << "running as root without a \"nobody\" user to check as";
    namespace fs = std::filesystem;
    // Read-only for everyone, so any attempt to write to it must fail at open.
    fs::permissions(dir.Path() / "slot.gs0",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::vector<std::vector<std::string>> runs{
        {"show", "slot.gs0"},
        {"find", "slot.gs0", "BOWIE"},
        {"set", "slot.gs0", "0", "level=9", "--dry-run"},
        {"heal", "slot.gs0", "--dry-run"},
        {"set", "slot.gs0", "0", "level=9"},
        {"heal", "slot.gs0"},
    };
    const std::optional<std::string> seen = RunInChild(
        [&] {
            // The unprivileged child may be unable to reach the binary. A marker string lets the
            // parent skip instead of failing.
            if (access(BuiltCli().c_str(), X_OK) != 0)
                return std::string("unreachable");
            std::string text;
            for (const std::vector<std::string> &args : runs) {
                const CliResult result = RunCli(args, dir.Path());
                // Only the first line of each stream is kept; an empty stream gives an empty
                // field.
                const auto first = [](const std::string &output) {
                    return Lines(output).empty() ? std::string() : Lines(output).front();
                };
                text += std::to_string(result.exit_code) + " " + first(result.out) + " " +
                        first(result.err) + "\n";
            }
            return text;
        },
        ChildUser::AsUnprivileged);
    ASSERT_TRUE(seen);
    if (*seen == "unreachable")
        GTEST_SKIP() << "\"nobody\" cannot reach the built tavrel-cli (a private build folder)";
    // The dry-run set reports roster offset 10C78 plus 11, level 5 becoming 9. The dry-run heal
    // prints nothing on the undamaged demo state. Only the two writing runs fail, at open.
    EXPECT_EQ(Lines(*seen), (std::vector<std::string>{
                                "0 slot.gs0: Shining Force II, roster at 10C78 ",
                                "0 10C78 ",
                                "0 10C83: 05 -> 09 ",
                                "0  ",
                                "1  tavrel-cli: Error Opening 'slot.gs0': Permission denied",
                                "1  tavrel-cli: Error Opening 'slot.gs0': Permission denied",
                            }));
    // The failed writes left the file untouched.
    EXPECT_EQ(dir.Read("slot.gs0"), Sf2State());
}

// Commands that only read open regular files only, as the ones that write
// do: a pipe would keep them waiting for a writer, a folder reads as a huge
// length, a device never ends.
TEST_F(CommandsTest, NoCommandOpensAPipeAFolderOrADevice)
{
    ASSERT_EQ(mkfifo((dir.Path() / "pipe.gs0").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.Path() / "folder.gs0");
    // The same name goes to reading, dry-run and writing commands, and each must refuse it at open
    // with exit code 1 rather than hang or read on.
    for (const std::string file : {"pipe.gs0", "folder.gs0", "/dev/zero"}) {
        const std::string refused = "Error Opening '" + file + "'";
        Check({
            {{"show", file}, 1, "", true, refused},
            {{"find", file, "BOWIE"}, 1, "", true, refused},
            {{"set", file, "0", "level=9", "--dry-run"}, 1, "", true, refused},
            {{"set", file, "0", "level=9"}, 1, "", true, refused},
            {{"heal", file}, 1, "", true, refused},
        });
    }
}

// What a user of any Linux command expects of this one, run by run.
TEST_F(CommandsTest, AnswersAsALinuxCommandDoes)
{
    std::filesystem::create_directory(dir.Path() / "folder.gs0");
    const std::string version = "tavrel-cli " + std::string(kTavrelVersion) + "\n";
    // Command names are matched exactly, so a near miss or a different case is a usage mistake.
    // The text after the file name is the system's error message for the failed open.
    Check({
        {{"--version"}, 0, version},
        {{"shw", "slot.gs0"},
         2,
         "",
         true,
         "tavrel-cli: unknown command 'shw'; see tavrel-cli --help"},
        {{"SHOW", "slot.gs0"}, 2, "", true, "unknown command 'SHOW'"},
        {{"show", "missing.gs0"},
         1,
         "",
         true,
         "tavrel-cli: Error Opening 'missing.gs0': No such file or directory\n"},
        {{"find", "folder.gs0", "BOWIE"},
         1,
         "",
         true,
         "tavrel-cli: Error Opening 'folder.gs0': Is a directory\n"},
        {{"set", "folder.gs0", "0", "level=1"},
         1,
         "",
         true,
         "tavrel-cli: Error Opening 'folder.gs0': Is a directory\n"},
        {{"all", "missing.gs0", "--dry-run"},
         1,
         "",
         true,
         "tavrel-cli: Error Opening 'missing.gs0': No such file or directory\n"},
    });
}

// A full disk or a closed pipe behind the output is a failure, told on stderr.
TEST_F(CommandsTest, OutputThatCannotBeWrittenFailsTheRun)
{
    // Output goes to /dev/full, where every write fails with "No space left on device". The output
    // is therefore not captured, and only stderr is read back.
    const std::vector<std::vector<std::string>> runs{
        {"show", "slot.gs0"}, {"show", "slot.gs0", "--json"},       {"find", "slot.gs0", "BOWIE"},
        {"offsets"},          {"prepare", "slot.gs0", "--dry-run"}, {"--help"},
        {"--version"},
    };
    for (const std::vector<std::string> &args : runs) {
        SCOPED_TRACE(Joined(args));
        const CliResult result = RunCli(args, dir.Path(), BuiltCli(), "/dev/full");
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "tavrel-cli: error writing the output: No space left on device\n");
    }
    // The file was written; only the report of it was lost.
    const CliResult set =
        RunCli({"set", "slot.gs0", "0", "level=9"}, dir.Path(), BuiltCli(), "/dev/full");
    EXPECT_EQ(set.exit_code, 1);
    // The level byte of character 0 now holds 9, so the write took effect although its report
    // failed.
    EXPECT_EQ(dir.Read("slot.gs0")[kSf2Roster + 11], 9);
}

} // namespace

} // namespace tavrel
