// What keeps a command from losing the player's data: another Tavrel process
// or another program at work on the same file, a file that holds no party of
// the game, a command that has nothing to change.
#include "tests/cli/cli_process.h"
#include "tests/cli/demo_files.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace tavrel {

namespace {

constexpr std::size_t kHpMax = 12; // big-endian, in a Shining Force II record
constexpr std::size_t kHpNowLow = 15;
constexpr std::size_t kCrackByte0 = 32;

unsigned HpMax(const std::vector<std::uint8_t> &state, std::size_t record)
{
    const std::size_t at = kSf2Roster + record * kSf2RecordSize + kHpMax;
    return unsigned{state[at]} << 8 | state[at + 1];
}

std::vector<std::uint8_t> Noise(std::size_t size)
{
    std::mt19937 random(4);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t &byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

class GuardTest : public ::testing::Test
{
protected:
    TempDir dir;
};

// Each set reads the file, changes one record and replaces the file. Run at
// the same moment without a lock, the second to finish replaced the file with
// its copy of what both had read, and the first one's edit was gone.
TEST_F(GuardTest, TwoSetsAtOnceKeepBothEditsOrOneSaysItCouldNotProceed)
{
    constexpr int kRounds = 60;
    const std::string in_use = "tavrel-cli: 'slot.gs0' is in use by another program; "
                               "nothing was written\n";
    int both = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        dir.Write("slot.gs0", Sf2State());
        const CliProcess first = StartCli({"set", "slot.gs0", "0", "hp_max=111"}, dir.Path());
        const CliProcess second = StartCli({"set", "slot.gs0", "1", "hp_max=222"}, dir.Path());
        const CliResult results[] = {Finish(first), Finish(second)};
        const std::vector<std::uint8_t> state = dir.Read("slot.gs0");
        const unsigned wanted[] = {111, 222};
        int written = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            if (results[i].exit_code == 0) {
                EXPECT_EQ(HpMax(state, i), wanted[i]) << "an edit that was reported is lost";
                ++written;
            } else {
                EXPECT_EQ(results[i].exit_code, 1);
                EXPECT_EQ(results[i].err, in_use);
                EXPECT_EQ(HpMax(state, i), HpMax(Sf2State(), i));
            }
        }
        both += written == 2;
        EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
    }
    std::cout << "both edits written in " << both << " of " << kRounds << " rounds\n";
}

// The lock is an ordinary flock: any program can hold it, and the message
// must not blame a Tavrel process that does not exist.
TEST_F(GuardTest, AFileLockedByAnotherProgramIsLeftAlone)
{
    dir.Write("slot.gs0", Sf2State());
    const int held = open(dir.File("slot.gs0").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const CliResult result = RunCli({"set", "slot.gs0", "0", "hp_max=111"}, dir.Path());
    close(held);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err,
              "tavrel-cli: 'slot.gs0' is in use by another program; nothing was written\n");
    EXPECT_EQ(dir.Read("slot.gs0"), Sf2State());
}

// Another game's state, a roster read in the other game's layout or random
// bytes at the offset table's place would be changed all the same: the check
// refuses them, names what is wrong, and --force writes anyway.
TEST_F(GuardTest, WritesOnlyWhereTheRosterLooksLikeAPartyOfTheGame)
{
    std::vector<std::uint8_t> hurt = Sf2State();
    hurt[kSf2Roster + kHpNowLow] = 1;
    hurt[kSf2Roster + 2 * kSf2RecordSize + kCrackByte0] = 0x80;
    const std::vector<std::uint8_t> noise = Noise(Sf2State().size());
    const std::vector<std::string> refusals{
        "tavrel-cli: other.gs0: not a Shining Force II party: record 0's name is not text padded "
        "with zeros (--force writes anyway)",
        "tavrel-cli: noise.gs0: not a Shining Force II party: record 0's class code is not a class "
        "of Shining Force II (--force writes anyway)",
    };
    for (const char *command : {"heal", "prepare", "fix", "all"}) {
        SCOPED_TRACE(command);
        dir.Write("mine.gs0", hurt);
        dir.Write("other.gs0", SfState());
        dir.Write("noise.gs0", noise);
        // Read as Shining Force II, which the other game's state is not.
        const CliResult result =
            RunCli({command, "mine.gs0", "other.gs0", "noise.gs0", "--game", "sf2"}, dir.Path());
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_TRUE(result.out.starts_with("mine.gs0: ")) << result.out;
        EXPECT_EQ(Lines(result.out).size(), 1u);
        EXPECT_EQ(Lines(result.err), refusals);
        EXPECT_NE(dir.Read("mine.gs0"), hurt);
        EXPECT_EQ(dir.Read("other.gs0"), SfState());
        EXPECT_EQ(dir.Read("noise.gs0"), noise);
    }
    for (const bool dry_run : {true, false}) {
        std::vector<std::string> args{"set", "other.gs0", "0", "level=9", "--game", "sf2"};
        if (dry_run)
            args.push_back("--dry-run");
        const CliResult refused = RunCli(args, dir.Path());
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_EQ(Lines(refused.err), std::vector<std::string>{refusals[0]});
    }
    EXPECT_EQ(dir.Read("other.gs0"), SfState());

    const CliResult forced = RunCli({"heal", "noise.gs0", "--force"}, dir.Path());
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_NE(dir.Read("noise.gs0"), noise);
}

// The file keeps its inode and modification time: nothing was written.
TEST_F(GuardTest, ACommandThatChangesNoByteLeavesTheFileAlone)
{
    dir.Write("slot.gs0", Sf2State());
    const std::string path = dir.File("slot.gs0");
    const timespec old_times[2] = {{.tv_sec = 1000000000, .tv_nsec = 0},
                                   {.tv_sec = 1000000000, .tv_nsec = 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old_times, 0), 0);
    struct ::stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"heal", "slot.gs0"}, {"fix", "slot.gs0"}, {"set", "slot.gs0", "0", "level=5"}}) {
        SCOPED_TRACE(args.front());
        const CliResult result = RunCli(args, dir.Path());
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_NE(result.out.find("0 bytes changed"), std::string::npos) << result.out;
        struct ::stat after;
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

} // namespace

} // namespace tavrel
