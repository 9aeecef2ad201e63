// tavrel-cli on the files real emulators write (tests/data/emulators): the
// format is named, the game is the one whose party the file holds, battery
// saves list their slots and are edited slot by slot.
#include "tests/cli/cli_process.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrel {

namespace {

namespace fs = std::filesystem;

// Fixture: each test gets its own temporary folder holding copies of the emulator files, so a
// test's writes never reach the originals or the files another test sees.
class FormatsTest : public ::testing::Test
{
protected:
    FormatsTest()
    {
        // Copies every file of TAVREL_EMULATOR_FILES except the .md ones, keeping their names, so
        // the tests can name the files as they are named there.
        for (const auto &entry : fs::directory_iterator(TAVREL_EMULATOR_FILES)) {
            if (entry.path().extension() != ".md")
                fs::copy_file(entry.path(), dir.Path() / entry.path().filename());
        }
    }

    // Runs tavrel-cli with the temporary folder as its working directory, so bare file names in
    // args resolve to the copies.
    CliResult Run(const std::vector<std::string> &args) const { return RunCli(args, dir.Path()); }

    TempDir dir;
};

TEST_F(FormatsTest, ShowNamesTheFormatAndReadsTheGameWhosePartyTheFileHolds)
{
    struct Case
    {
        std::string file;
        std::string first_lines;
        std::string key;
    };
    // Each case pairs a file with the opening lines of show's text output and the format_key of
    // its --json output; only the start of the text is compared, so whatever follows those lines
    // is not checked here.
    const Case cases[] = {
        {"blastem-sf2.state",
         "blastem-sf2.state: Shining Force II, roster at 1F0FE\nFormat: BlastEm state\n",
         "blastem"},
        {"mednafen-sf2.mc0",
         "mednafen-sf2.mc0: Shining Force II, roster at 388F5\n"
         "Format: Mednafen state (compressed)\n",
         "mednafen"},
        {"mednafen-sf1-plain.mc0",
         "mednafen-sf1-plain.mc0: Shining Force, roster at 33D87\nFormat: Mednafen state\n",
         "mednafen"},
        {"blastem-sf1.gs0", "blastem-sf1.gs0: Shining Force, roster at C10A\nFormat: Gens state\n",
         "gens"},
        {"ares-sf1.bs1", "ares-sf1.bs1: Shining Force, roster at BF39\nFormat: ares state\n",
         "ares"},
        {"mednafen-sf2.sav",
         "mednafen-sf2.sav: Shining Force II, roster at 0\n"
         "Format: Shining Force II battery save (address image, 0xFF between the bytes)\n"
         "Slots: 1 (shown), 2\n",
         "battery"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const CliResult shown = Run({"show", c.file});
        EXPECT_EQ(shown.exit_code, 0) << shown.err;
        EXPECT_TRUE(shown.out.starts_with(c.first_lines)) << shown.out;
        const CliResult json = Run({"show", c.file, "--json"});
        // The machine-readable key must agree with the format named in the text output for the
        // same file.
        EXPECT_EQ(nlohmann::json::parse(json.out)["format_key"], c.key);
    }
    // Without --game, a Shining Force party is read as Shining Force, and said so.
    const CliResult sf1 = Run({"show", "mednafen-sf1-plain.mc0"});
    // Without --game the program works out the game itself and says so in exactly one stderr line.
    EXPECT_EQ(Lines(sf1.err), std::vector<std::string>{"tavrel-cli: mednafen-sf1-plain.mc0: holds "
                                                       "a Shining Force party, so it is read as "
                                                       "Shining Force"});
    // When --game names the game the file actually holds, nothing is reported on stderr.
    EXPECT_TRUE(Run({"show", "mednafen-sf1-plain.mc0", "--game", "sf1"}).err.empty());
    // A battery save is read as the game it names whatever --game says, and said so.
    const CliResult battery = Run({"show", "blastem-sf2.sram", "--game", "sf1"});
    // A battery save overrides --game: asked for sf1, blastem-sf2.sram is still read as Shining
    // Force II, and the override is reported on stderr.
    EXPECT_TRUE(battery.out.starts_with("blastem-sf2.sram: Shining Force II, ")) << battery.out;
    EXPECT_EQ(Lines(battery.err), std::vector<std::string>{"tavrel-cli: blastem-sf2.sram: is a "
                                                           "Shining Force II battery save, so it "
                                                           "is read as Shining Force II"});
}

TEST_F(FormatsTest, SlotChoosesTheBatterySlotAndRepairsGoOverEverySlot)
{
    // The Slots line lists only slots 1 and 3 and marks the one shown; slot 2 is not listed.
    EXPECT_TRUE(Run({"show", "blastem-sf1.sram", "--slot", "3"})
                    .out.starts_with("blastem-sf1.sram: Shining Force, roster at 11FE\n"
                                     "Format: Shining Force battery save (packed, the odd bytes "
                                     "only)\nSlots: 1, 3 (shown)\n"));
    // A slot not in that list is refused with exit code 1 and a single message line.
    const CliResult unused = Run({"show", "blastem-sf1.sram", "--slot", "2"});
    EXPECT_EQ(unused.exit_code, 1);
    EXPECT_EQ(unused.err, "tavrel-cli: blastem-sf1.sram: slot 2 is not one the game would load\n");
    // --slot on a file that is not a battery save, here a BlastEm state, is refused too.
    EXPECT_EQ(Run({"show", "blastem-sf2.state", "--slot", "1"}).exit_code, 1);

    // The edit goes to slot 2 only; the lambda reads record 0's level back from the --json output
    // of one slot.
    ASSERT_EQ(Run({"set", "mednafen-sf2.sav", "0", "level=50", "--slot", "2"}).exit_code, 0);
    const auto level = [&](const char *slot) {
        const CliResult json = Run({"show", "mednafen-sf2.sav", "--json", "--slot", slot});
        return nlohmann::json::parse(json.out)["characters"][0]["level"].get<int>();
    };
    EXPECT_EQ(level("2"), 50);
    // Slot 1 keeps its level of 5, so set touched only the chosen slot.
    EXPECT_EQ(level("1"), 5);

    // Every record's EXP in both slots.
    const CliResult prepared = Run({"prepare", "blastem-sf2.sram"});
    EXPECT_EQ(prepared.exit_code, 0) << prepared.err;
    EXPECT_EQ(prepared.out,
              "blastem-sf2.sram: prepared 60 characters to level (60 bytes changed)\n");
}

// With --slot a repair changes that slot and its checksum only: the other
// slot, the check text and the flags keep their bytes.
TEST_F(FormatsTest, RepairsChangeOnlyTheSlotChosen)
{
    // Bytes before this offset include slot 1, its checksum at 0x101B and the flag byte at 0x101A;
    // a --slot 2 repair must leave all of them as they were.
    constexpr std::size_t kSlot2Checksum = 0x101C; // blastem-sf2.sram; slot 2 follows it
    const std::vector<std::uint8_t> before = dir.Read("blastem-sf2.sram");
    const auto shown = [&](const char *slot) {
        return Run({"show", "blastem-sf2.sram", "--json", "--slot", slot}).out;
    };
    const std::string slot1 = shown("1");
    const std::string slot2 = shown("2");
    const std::pair<const char *, const char *> runs[] = {
        {"prepare", "prepared 30 characters to level (30 bytes changed)"},
        {"all", "repaired 30 characters (30 bytes changed)"},
    };
    for (const auto &[command, report] : runs) {
        SCOPED_TRACE(command);
        // Restores the original bytes so that each command starts from the same file.
        dir.Write("blastem-sf2.sram", before);
        const CliResult repaired = Run({command, "blastem-sf2.sram", "--slot", "2"});
        EXPECT_EQ(repaired.exit_code, 0) << repaired.err;
        EXPECT_EQ(repaired.out, "blastem-sf2.sram: " + std::string(report) + "\n");
        const std::vector<std::uint8_t> after = dir.Read("blastem-sf2.sram");
        ASSERT_EQ(after.size(), before.size());
        // Only the prefix is compared byte for byte; slot 2 is checked through show instead: slot
        // 1's JSON is unchanged and slot 2's differs.
        EXPECT_TRUE(std::equal(before.begin(), before.begin() + kSlot2Checksum, after.begin()));
        EXPECT_EQ(shown("1"), slot1);
        EXPECT_NE(shown("2"), slot2);
    }
}

// A roster read a whole record early or late is refused until --force. Read
// late, a real Shining Force party passes every other check: its 31st record
// follows the 30, and only the hero's class tells.
TEST_F(FormatsTest, ARosterOneRecordOffIsNotWritten)
{
    struct Case
    {
        std::string file;
        std::string offset;
        std::string game;
    };
    // One record late is roster plus record size, one early is roster minus it: 0x10C78 - 56 =
    // 0x10C40 and 0xC10A - 40 = 0xC0E2.
    const Case cases[] = {
        {"blastem-sf2.gs0", "10CB0", "sf2"}, // 0x10C78 + 56
        {"blastem-sf2.gs0", "10C40", "sf2"},
        {"blastem-sf1.gs0", "C132", "sf1"}, // 0xC10A + 40
        {"blastem-sf1.gs0", "C0E2", "sf1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        const std::vector<std::uint8_t> before = dir.Read(c.file);
        const CliResult refused = Run({"all", c.file, "--offset", c.offset, "--game", c.game});
        EXPECT_EQ(refused.exit_code, 1);
        EXPECT_TRUE(refused.err.ends_with("(--force writes anyway)\n")) << refused.err;
        // A refused command leaves the file byte for byte as it was.
        EXPECT_EQ(dir.Read(c.file), before);
    }
    // Read one record late, the Shining Force party fails a single check, the class of record 0,
    // and the message names only that one.
    const CliResult late = Run({"all", "blastem-sf1.gs0", "--offset", "C132", "--game", "sf1"});
    EXPECT_EQ(late.err, "tavrel-cli: blastem-sf1.gs0: not a Shining Force party: record 0's class "
                        "is not the hero's (SDMN or HERO) (--force writes anyway)\n");
}

// The MiSTer core's .sav: BlastEm's packed battery RAM padded to 64 KiB.
// set changes the slot's bytes and its checksum, nothing else.
TEST_F(FormatsTest, APaddedBatterySaveIsShownAndSetInPlace)
{
    std::vector<std::uint8_t> before = dir.Read("blastem-sf2.sram");
    // Padding with 0xFF up to 65536 bytes gives the padded layout, which must still be recognised
    // as the packed battery save.
    before.resize(65536, 0xFF);
    dir.Write("game.sav", before);
    const CliResult shown = Run({"show", "game.sav"});
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_TRUE(shown.out.starts_with("game.sav: Shining Force II, roster at 0\n"
                                      "Format: Shining Force II battery save (packed, the odd "
                                      "bytes only)\nSlots: 1 (shown), 2\n"))
        << shown.out;

    const CliResult set = Run({"set", "game.sav", "0", "level=42"});
    EXPECT_EQ(set.exit_code, 0) << set.err;
    const std::vector<std::uint8_t> after = dir.Read("game.sav");
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::size_t> changed;
    for (std::size_t k = 0; k < after.size(); ++k) {
        if (after[k] != before[k])
            changed.push_back(k);
    }
    // Slot 1 starts at 0x58 and its checksum sits at 0x101B; level is byte 11 of record 0, since
    // the roster is at 0 within the slot. These are the only two bytes allowed to differ.
    constexpr std::size_t kSlot1 = 0x58, kSlot1Checksum = 0x101B, kLevel = 11;
    EXPECT_EQ(changed, (std::vector<std::size_t>{kSlot1 + kLevel, kSlot1Checksum}));
    EXPECT_EQ(after[kSlot1 + kLevel], 42);
    // Recomputes the checksum as the 8-bit wrapping sum of the 4016 bytes from 0x58 to 0x1007; for
    // example 0xFF + 0x02 wraps to 0x01.
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 4016; ++i)
        sum = static_cast<std::uint8_t>(sum + after[kSlot1 + i]);
    EXPECT_EQ(after[kSlot1Checksum], sum);
    const CliResult json = Run({"show", "game.sav", "--json"});
    EXPECT_EQ(nlohmann::json::parse(json.out)["characters"][0]["level"], 42);
}

// OpenEmu's .oesavestate folder stands for the State file in it (a real
// state here, whatever its emulator); the rest of the folder is left alone.
TEST_F(FormatsTest, AnOpenEmuFolderIsEditedThroughItsStateFile)
{
    const std::vector<std::uint8_t> state = dir.Read("blastem-sf2.state");
    fs::create_directory(dir.Path() / "game.oesavestate");
    // The real BlastEm state is placed in the folder as State; Info.plist holds two arbitrary
    // bytes that must survive the edit.
    dir.Write("game.oesavestate/State", state);
    dir.Write("game.oesavestate/Info.plist", {'<', '?'});
    const CliResult shown = Run({"show", "game.oesavestate"});
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_TRUE(shown.out.starts_with("game.oesavestate/State: Shining Force II, roster at 1F0FE\n"
                                      "Format: BlastEm state\n"))
        << shown.out;
    // A trailing slash on the folder path is accepted as well.
    const CliResult set = Run({"set", "game.oesavestate/", "0", "level=42"});
    EXPECT_EQ(set.exit_code, 0) << set.err;
    std::vector<std::uint8_t> expected = state;
    // Only the level byte of record 0 changes, at roster 0x1F0FE plus 11.
    expected[0x1F0FE + 11] = 42;
    EXPECT_EQ(dir.Read("game.oesavestate/State"), expected);
    EXPECT_EQ(dir.Read("game.oesavestate/Info.plist"), (std::vector<std::uint8_t>{'<', '?'}));
    EXPECT_EQ(Run({"all", "game.oesavestate", "--dry-run"}).exit_code, 0);
}

TEST_F(FormatsTest, DamagedFilesAreOneLineAndExitOne)
{
    // Cutting the compressed Mednafen state in half makes it unreadable; the error must be exactly
    // one line, and the exit code 1.
    std::vector<std::uint8_t> gzip = dir.Read("mednafen-sf2.mc0");
    gzip.resize(gzip.size() / 2);
    dir.Write("cut.mc0", gzip);
    const CliResult cut = Run({"show", "cut.mc0"});
    EXPECT_EQ(cut.exit_code, 1);
    EXPECT_EQ(Lines(cut.err).size(), 1u);
    EXPECT_TRUE(cut.err.starts_with("tavrel-cli: Error Opening 'cut.mc0': ")) << cut.err;

    // A battery save whose check text the game would not accept opens, says
    // so, and is never written.
    std::vector<std::uint8_t> wiped = dir.Read("mednafen-sf2.sav");
    // Toggling bit 0x20 of the byte at 0x2011 is what makes this copy's check text damaged, as the
    // expected message shows.
    wiped[0x2011] ^= 0x20;
    dir.Write("wiped.sav", wiped);
    const CliResult shown = Run({"show", "wiped.sav"});
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_EQ(shown.err, "tavrel-cli: wiped.sav: This Shining Force II battery save has a damaged "
                         "check text: the game erases every slot of such a file when it starts, "
                         "so Tavrel does not write it.\n");
    const std::vector<std::string> prepare{"prepare", "wiped.sav"};
    // Both without and with --force, prepare fails with exit code 1 and the same message that show
    // printed; --force does not lift this refusal.
    for (const std::vector<std::string> &args : {prepare, {"prepare", "wiped.sav", "--force"}}) {
        const CliResult prepared = Run(args);
        EXPECT_EQ(prepared.exit_code, 1);
        EXPECT_EQ(prepared.err, shown.err) << "refused before any change";
    }
    // After both attempts the file still holds exactly the bytes written before them.
    EXPECT_EQ(dir.Read("wiped.sav"), wiped);

    // One whose slots hold no saved game says that, and nothing else.
    std::vector<std::uint8_t> empty = dir.Read("blastem-sf2.sram");
    // Clearing the flag byte at 0x101A leaves no slot marked as holding a game; show and prepare
    // then both fail with exit code 1.
    empty[0x101A] = 0; // no slot's flag set
    dir.Write("empty.sram", empty);
    for (const char *command : {"show", "prepare"}) {
        const CliResult opened = Run({command, "empty.sram"});
        EXPECT_EQ(opened.exit_code, 1);
        EXPECT_EQ(opened.err, "tavrel-cli: empty.sram: No slot of this Shining Force II battery "
                              "save holds a saved game.\n");
    }
    // Neither command wrote anything, so the file is byte for byte as it was written.
    EXPECT_EQ(dir.Read("empty.sram"), empty);
}

} // namespace

} // namespace tavrel
