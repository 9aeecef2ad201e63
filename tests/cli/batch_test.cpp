#include "tests/cli/cli_process.h"
#include "tests/cli/demo_files.h"
#include "tests/common/sanitized.h"
#include "tests/common/temp_dir.h"
#include "tests/safety/child_process.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavrel {

namespace {

constexpr std::size_t kHpNowLow = 15; // low byte of hp_now, Shining Force II
constexpr std::size_t kCrackByte0 = 32;
constexpr std::size_t kExp = 48;

// The demo party with BOWIE hurt (HP 1) and CHESTER's first item cracked.
std::vector<std::uint8_t> Damaged()
{
    std::vector<std::uint8_t> state = Sf2State();
    state[kSf2Roster + kHpNowLow] = 1;
    state[kSf2Roster + 2 * kSf2RecordSize + kCrackByte0] = 0x80;
    return state;
}

struct Batch
{
    std::string command;
    std::string damaged_line; // for a.gs0
    std::string whole_line;   // for c.gs0, an undamaged demo state
};

class BatchTest : public ::testing::Test
{
protected:
    // Three files; the middle one is too small to hold the roster.
    BatchTest()
    {
        dir.Write("a.gs0", Damaged());
        dir.Write("b.gs0", TextAt(1000, "BOWIE", {0}));
        dir.Write("c.gs0", Sf2State());
    }

    TempDir dir;
};

TEST_F(BatchTest, EachFileReportsWhatChangedAndABadFileIsSkipped)
{
    const std::vector<Batch> batches{
        {"heal", "a.gs0: healed 1 character (1 byte changed)",
         "c.gs0: healed 0 characters (0 bytes changed)"},
        {"fix", "a.gs0: mended the equipment of 1 character (1 byte changed)",
         "c.gs0: mended the equipment of 0 characters (0 bytes changed)"},
        {"prepare", "a.gs0: prepared 30 characters to level (30 bytes changed)",
         "c.gs0: prepared 30 characters to level (30 bytes changed)"},
        {"all", "a.gs0: repaired 30 characters (32 bytes changed)",
         "c.gs0: repaired 30 characters (30 bytes changed)"},
    };
    for (const Batch &batch : batches) {
        SCOPED_TRACE(batch.command);
        dir.Write("a.gs0", Damaged());
        dir.Write("c.gs0", Sf2State());
        const CliResult result = RunCli({batch.command, "a.gs0", "b.gs0", "c.gs0"}, dir.Path());
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(Lines(result.out),
                  (std::vector<std::string>{batch.damaged_line, batch.whole_line}));
        EXPECT_EQ(result.err, "tavrel-cli: b.gs0: the offset table places the roster at 10C78, "
                              "which does not fit in 1000 bytes\n");
        EXPECT_EQ(dir.Read("b.gs0"), TextAt(1000, "BOWIE", {0}));
    }
}

TEST_F(BatchTest, AllGivesTheBytesOfTheThreeRepairsInTurn)
{
    ASSERT_EQ(RunCli({"all", "a.gs0"}, dir.Path()).exit_code, 0);
    dir.Write("c.gs0", Damaged());
    for (const char *repair : {"heal", "fix", "prepare"})
        ASSERT_EQ(RunCli({repair, "c.gs0"}, dir.Path()).exit_code, 0);
    const std::vector<std::uint8_t> repaired = dir.Read("a.gs0");
    EXPECT_EQ(repaired, dir.Read("c.gs0"));
    EXPECT_EQ(repaired[kSf2Roster + kHpNowLow], 24);
    EXPECT_EQ(repaired[kSf2Roster + 2 * kSf2RecordSize + kCrackByte0], 0);
    EXPECT_EQ(repaired[kSf2Roster + 29 * kSf2RecordSize + kExp], 99);
}

TEST_F(BatchTest, RepairsFollowTheChosenGame)
{
    dir.Write("slot.gs1", SfState());
    const CliResult result = RunCli({"fix", "--game", "sf1", "slot.gs1"}, dir.Path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "slot.gs1: mended the equipment of 1 character (1 byte changed)\n");
    // Luke's cracked Antidote (0x42) loses only its cracked bit.
    EXPECT_EQ(dir.Read("slot.gs1")[kSfRoster + 3 * kSfRecordSize + 27], 0x02);
}

// "a.gs0: 10C87: 01 -> 18" for each byte that differs.
std::vector<std::string> ChangeLines(const std::string &file,
                                     const std::vector<std::uint8_t> &before,
                                     const std::vector<std::uint8_t> &after)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::vector<std::string> lines;
    for (std::size_t offset = 0; offset < before.size(); ++offset) {
        if (before[offset] == after[offset])
            continue;
        std::string hex;
        for (std::size_t rest = offset; rest != 0 || hex.empty(); rest /= 16)
            hex.insert(hex.begin(), kDigits[rest % 16]);
        const auto byte = [](std::uint8_t value) {
            return std::string{kDigits[value >> 4], kDigits[value & 0xF]};
        };
        lines.push_back(file + ": " + hex + ": " + byte(before[offset]) + " -> " +
                        byte(after[offset]));
    }
    return lines;
}

// A dry run names every byte the repair then changes, and changes none itself.
TEST_F(BatchTest, DryRunPrintsTheBytesTheRepairWouldChange)
{
    for (const char *repair : {"heal", "fix", "prepare", "all"}) {
        SCOPED_TRACE(repair);
        dir.Write("a.gs0", Damaged());
        dir.Write("c.gs0", Sf2State());
        const CliResult dry = RunCli({repair, "a.gs0", "b.gs0", "c.gs0", "--dry-run"}, dir.Path());
        EXPECT_EQ(dry.exit_code, 1);
        EXPECT_EQ(Lines(dry.err).size(), 1u) << dry.err;
        EXPECT_EQ(dir.Read("a.gs0"), Damaged());
        EXPECT_EQ(dir.Read("c.gs0"), Sf2State());

        ASSERT_EQ(RunCli({repair, "a.gs0", "c.gs0"}, dir.Path()).exit_code, 0);
        std::vector<std::string> expected = ChangeLines("a.gs0", Damaged(), dir.Read("a.gs0"));
        const std::vector<std::string> whole = ChangeLines("c.gs0", Sf2State(), dir.Read("c.gs0"));
        expected.insert(expected.end(), whole.begin(), whole.end());
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Lines(dry.out), expected);
    }
}

// A batch holds each file locked until its new content is in place: one
// named twice (or once more through a link) is put in place before it is
// read again, instead of waiting for its own lock.
TEST_F(BatchTest, AFileNamedTwiceIsRepairedOnceWithoutWaiting)
{
    std::filesystem::create_symlink("a.gs0", dir.Path() / "link.gs0");
    const CliResult result = RunCli({"heal", "a.gs0", "a.gs0", "link.gs0"}, dir.Path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(Lines(result.out), (std::vector<std::string>{
                                     "a.gs0: healed 1 character (1 byte changed)",
                                     "a.gs0: healed 0 characters (0 bytes changed)",
                                     "link.gs0: healed 0 characters (0 bytes changed)",
                                 }));
    EXPECT_EQ(dir.Read("a.gs0")[kSf2Roster + kHpNowLow], 24);
}

// More files than a batch holds at once are put in place in turns.
TEST_F(BatchTest, ALongBatchDoesEveryFileInOrder)
{
    std::vector<std::string> args{"heal"};
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "many" + std::to_string(i) + ".gs0";
        dir.Write(name, Damaged());
        args.push_back(name);
        expected.push_back(name + ": healed 1 character (1 byte changed)");
    }
    const CliResult result = RunCli(args, dir.Path());
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(Lines(result.out), expected);
    EXPECT_EQ(dir.Read("many299.gs0")[kSf2Roster + kHpNowLow], 24);
    EXPECT_EQ(dir.Names().size(), 303u);
}

// The program runs in a child whose address space is limited, so that the
// outcome does not depend on this machine's memory; the limit passes on to
// the program it starts.
TEST_F(BatchTest, AFileTooLargeForTheMemoryIsSkippedAndTheOthersAreDone)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
    constexpr rlim_t kAddressSpace = rlim_t{4} << 30;
    dir.Write("huge.gs0", {});
    std::filesystem::resize_file(dir.Path() / "huge.gs0", std::uintmax_t{64} << 30);
    const std::optional<std::string> result = RunInChild([&] {
        const rlimit limit{kAddressSpace, kAddressSpace};
        setrlimit(RLIMIT_AS, &limit);
        const CliResult run = RunCli({"heal", "huge.gs0", "a.gs0"}, dir.Path());
        return std::to_string(run.exit_code) + "\n" + run.out + run.err;
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, "1\na.gs0: healed 1 character (1 byte changed)\n"
                       "tavrel-cli: Error Opening 'huge.gs0': Cannot allocate memory\n");
}

} // namespace

} // namespace tavrel
