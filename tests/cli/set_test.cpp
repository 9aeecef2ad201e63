/*
 * Runs the command line's set command on demo save states in a temporary folder, then checks the
 * result through show --json or by reading the written bytes back. Every table row starts from a
 * fresh copy of the state, so no row sees another row's writes. The location options go to both
 * set and show, so both commands read the file the same way. Further cases compare the dry run's
 * byte listing with a real write, check how caravan entries shift, and show that refused or
 * failing sets leave the file byte-identical.
 */
#include "tests/cli/cli_process.h"
#include "tests/cli/demo_files.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace tavrel {

namespace {

using Json = nlohmann::json;

// One set on a fresh demo state, then what show --json reads back at `where`.
struct RoundTrip
{
    // A roster index such as "0" or a name such as "SARAH", passed to set as given.
    std::string character;
    // Applied in order in one set call; options such as --force travel here too.
    std::vector<std::string> assignments;
    std::string where; // a JSON pointer into the show document
    Json expected;
};

class SetTest : public ::testing::Test
{
protected:
    // The location goes after the assignments, so options like --game sf1 reach both commands. A
    // failing set is reported, but show still runs, and its output must be JSON or parse throws.
    Json SetThenShow(const std::string &file, const std::vector<std::string> &location,
                     const RoundTrip &trip)
    {
        std::vector<std::string> set{"set", file, trip.character};
        set.insert(set.end(), trip.assignments.begin(), trip.assignments.end());
        set.insert(set.end(), location.begin(), location.end());
        const CliResult changed = RunCli(set, dir.Path());
        EXPECT_EQ(changed.exit_code, 0) << changed.err;
        std::vector<std::string> show{"show", file, "--json"};
        show.insert(show.end(), location.begin(), location.end());
        const CliResult shown = RunCli(show, dir.Path());
        EXPECT_EQ(shown.exit_code, 0) << shown.err;
        return Json::parse(shown.out);
    }

    void Check(const std::vector<std::uint8_t> &state, const std::string &file,
               const std::vector<std::string> &location, const std::vector<RoundTrip> &trips)
    {
        for (const RoundTrip &trip : trips) {
            // Each trip needs at least one assignment, because front() labels the failure.
            SCOPED_TRACE(trip.assignments.front() + " then " + trip.where);
            // Rewritten for every trip, so each one starts from the unchanged demo state.
            dir.Write(file, state);
            const Json shown = SetThenShow(file, location, trip);
            // at() throws when the pointer names no member, so a missing field fails the test as
            // well as a wrong value.
            EXPECT_EQ(shown.at(Json::json_pointer(trip.where)), trip.expected);
        }
    }

    TempDir dir;
};

TEST_F(SetTest, EveryFieldKindRoundTripsInShiningForce2)
{
    // Values wrap to their field's width: hp_now=70000 reads 70000 - 65536 = 4464, mp_max=300
    // reads 300 - 256 = 44, defeats=65536 reads 0, and gold=16777217 reads 16777217 - 16777216 =
    // 1. Hex such as 0x63 is taken as 99. A class code with no class name shows as null.
    Check(Sf2State(), "slot.gs0", {},
          {
              {"0", {"hp_max=999"}, "/characters/0/hp_max", 999},
              {"0", {"hp_now=70000"}, "/characters/0/hp_now", 70000 - 65536},
              {"0", {"mp_max=300"}, "/characters/0/mp_max", 44},
              {"0", {"level=0x63"}, "/characters/0/level", 99},
              {"0", {"att_mod=77"}, "/characters/0/att_mod", 77},
              {"0", {"mov_base=9"}, "/characters/0/mov_base", 9},
              {"0", {"exp=120"}, "/characters/0/exp", 120},
              {"0", {"kills=65535"}, "/characters/0/kills", 65535},
              {"0", {"defeats=65536"}, "/characters/0/defeats", 0},
              {"0", {"name=HERO"}, "/characters/0/name", "HERO"},
              {"0", {"name=ABCDEFG"}, "/characters/0/name", "ABCDEFG"},
              // A hero without a name is no party: only --force writes it.
              {"0", {"name=", "--force"}, "/characters/0/name", ""},
              {"SARAH", {"class=HERO"}, "/characters/1/class_code", 12},
              {"1", {"class_code=31"}, "/characters/1/class", "RDBN"},
              {"1", {"class=32", "--force"}, "/characters/1/class", nullptr},
              {"0", {"item1=Power Ring"}, "/characters/0/items/1/code", 19},
              {"0", {"item1=Power Ring"}, "/characters/0/items/1/equipped", false},
              {"0", {"item0=Dagger"}, "/characters/0/items/0/equipped", true},
              {"0", {"item3=200"}, "/characters/0/items/3/name", "Short spear"},
              {"0", {"item0_equipped=0"}, "/characters/0/items/0/equipped", false},
              {"0", {"item2_cracked=true"}, "/characters/0/items/2/cracked", true},
              {"1", {"spell0=Blaze"}, "/characters/1/spells/0/code", 11},
              {"1", {"spell0=Blaze"}, "/characters/1/spells/0/level", 2},
              {"1", {"spell1_level=4"}, "/characters/1/spells/1/level", 4},
              {"1", {"spell1_level=4"}, "/characters/1/spells/1/name", "Desoul"},
              {"0", {"gold=16777217"}, "/gold", 1},
              {"0", {"caravan_count=5"}, "/caravan/count", 5},
              // Later assignments see the earlier ones.
              {"0", {"hp_max=5", "hp_max=6"}, "/characters/0/hp_max", 6},
          });
}

TEST_F(SetTest, EveryFieldKindRoundTripsInShiningForce)
{
    // In the first game exp=256 reads back 0, so that field wraps at 256. Naming a character, as
    // with Max and Luke, selects the same record an index would.
    Check(SfState(), "slot.gs1", {"--game", "sf1"},
          {
              {"Max", {"att_base=20"}, "/characters/0/att_base", 20},
              {"0", {"hp_max=300"}, "/characters/0/hp_max", 300},
              {"0", {"exp=256"}, "/characters/0/exp", 0},
              {"Luke", {"item1_cracked=0"}, "/characters/3/items/1/cracked", false},
              {"Luke", {"item1=Power Potion"}, "/characters/3/items/1/cracked", true},
              // "Empty" is the no-item byte, whatever flags the slot had.
              {"0", {"item0=Empty"}, "/characters/0/items/0/equipped", false},
              {"1", {"spell0=- None -"}, "/characters/1/spells/0/level", 1},
              {"1", {"spell0=Sleep"}, "/characters/1/spells/0/level", 2},
              {"0", {"gold=500"}, "/gold", 500},
          });
}

// The caravan stays a packed list. caravan10 on a three-item list lands at index 3 and raises the
// count to 4, leaving index 10 at the empty code 127. Emptying index 1 moves Wooden arrow from 2
// to 1 and drops the count to 2. Emptying index 5, past the end, leaves the count at 3.
TEST_F(SetTest, CaravanEntriesStayCompacted)
{
    // The demo caravan holds Medical Herb, Power Ring and Wooden arrow.
    Check(Sf2State(), "slot.gs0", {},
          {
              {"0", {"caravan10=Medical Herb"}, "/caravan/count", 4},
              {"0", {"caravan10=Medical Herb"}, "/caravan/items/3/code", 0},
              {"0", {"caravan10=Medical Herb"}, "/caravan/items/10/code", 127},
              {"0", {"caravan1=Empty"}, "/caravan/count", 2},
              {"0", {"caravan1=Empty"}, "/caravan/items/1/name", "Wooden arrow"},
              {"0", {"caravan1=Empty"}, "/caravan/items/2/code", 127},
              {"0", {"caravan5=Empty"}, "/caravan/count", 3},
              {"0", {"caravan0=Power Ring"}, "/caravan/items/0/code", 19},
          });
}

TEST_F(SetTest, AFullCaravanDropsItsFirstEntryWithinTheList)
{
    // The count byte lies just before the list; this fills all 64 entries with codes 0 to 63.
    std::vector<std::uint8_t> state = Sf2State();
    state[kSf2Roster + 3653] = 64;
    for (std::size_t j = 0; j < 64; ++j)
        state[kSf2Roster + 3654 + j] = static_cast<std::uint8_t>(j);
    // The byte after the list must survive the shift.
    const std::uint8_t after = state[kSf2Roster + 3654 + 64];
    dir.Write("slot.gs0", state);
    // Emptying entry 0 shifts the other 63 entries down one place and writes 127 into the freed
    // last slot, so 1 becomes first and 63 lands at index 62.
    ASSERT_EQ(RunCli({"set", "slot.gs0", "0", "caravan0=Empty"}, dir.Path()).exit_code, 0);
    const std::vector<std::uint8_t> written = dir.Read("slot.gs0");
    EXPECT_EQ(written[kSf2Roster + 3653], 63);
    EXPECT_EQ(written[kSf2Roster + 3654], 1);
    EXPECT_EQ(written[kSf2Roster + 3654 + 62], 63);
    EXPECT_EQ(written[kSf2Roster + 3654 + 63], 127);
    EXPECT_EQ(written[kSf2Roster + 3654 + 64], after);
}

// The arguments after the file name, and the lines the dry run should print: one per changed byte,
// as "offset: old -> new" in hex.
struct DryRun
{
    std::vector<std::uint8_t> state;
    std::vector<std::string> args;
    std::string changes;
};

// BOWIE's hp_max=999 = 0x3E7 is written high byte first (03, then E7), and gold=0x10000 fills
// three bytes the same way. level=5 changes nothing, so it prints no lines and "0 bytes changed".
TEST_F(SetTest, DryRunPrintsTheBytesThatTheWriteChanges)
{
    const std::vector<DryRun> runs{
        {Sf2State(), {"BOWIE", "hp_max=999"}, "10C84: 00 -> 03\n10C85: 18 -> E7\n"},
        // A cracked slot writes its crack byte as 0x80.
        {Sf2State(), {"0", "item1_cracked=1"}, "10C9A: 00 -> 80\n"},
        {Sf2State(), {"0", "gold=0x10000"}, "11A79: 00 -> 01\n11A7A: 04 -> 00\n11A7B: E2 -> 00\n"},
        {SfState(),
         {"0", "item1=Power Potion", "item1_cracked=1", "item1_equipped=1", "--game", "sf1"},
         "C125: 00 -> C5\n"},
        {SfState(), {"1", "spell0=Blaze", "--game", "sf1"}, "C150: 40 -> 49\n"},
        {SfState(), {"0", "gold=0", "--game", "sf1"}, "C108: 03 -> 00\nC109: 5C -> 00\n"},
        {Sf2State(), {"0", "level=5"}, ""},
    };
    for (const DryRun &run : runs) {
        SCOPED_TRACE(run.args[1]);
        dir.Write("slot.bin", run.state);
        std::vector<std::string> args{"set", "slot.bin"};
        args.insert(args.end(), run.args.begin(), run.args.end());
        // Fixes the roster's place explicitly for the nameless slot.bin: C10A for the first game's
        // state, 10C78 for the second's.
        args.push_back(run.state == SfState() ? "--offset=C10A" : "--offset=10C78");

        args.push_back("--dry-run");
        const CliResult dry = RunCli(args, dir.Path());
        EXPECT_EQ(dry.exit_code, 0) << dry.err;
        EXPECT_EQ(dry.out, run.changes);
        // A dry run leaves the file as it was and creates no other file in the folder.
        EXPECT_EQ(dir.Read("slot.bin"), run.state);
        EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.bin"});

        // Drops --dry-run, so the same arguments now write.
        args.pop_back();
        const CliResult real = RunCli(args, dir.Path());
        EXPECT_EQ(real.exit_code, 0) << real.err;
        // The real run's count must equal the dry run's line count: "1 byte" for one, "bytes"
        // otherwise, including 0.
        const std::size_t count = Lines(run.changes).size();
        EXPECT_EQ(real.out, "slot.bin: " + std::to_string(count) +
                                (count == 1 ? " byte" : " bytes") + " changed\n");
        const std::vector<std::uint8_t> written = dir.Read("slot.bin");
        std::size_t differing = 0;
        // Counting every differing byte shows that the write touched exactly the listed bytes and
        // no others.
        for (std::size_t i = 0; i < written.size(); ++i)
            differing += written[i] != run.state[i];
        EXPECT_EQ(differing, count);
    }
}

TEST_F(SetTest, ACharacterNameThatIsNotInTheRosterFailsTheFile)
{
    dir.Write("slot.gs0", Sf2State());
    // Names match exactly, so "bowie" finds no one even though BOWIE is in the roster.
    const CliResult result = RunCli({"set", "slot.gs0", "bowie", "level=9"}, dir.Path());
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "tavrel-cli: slot.gs0: no character named \"bowie\"\n");
    EXPECT_EQ(dir.Read("slot.gs0"), Sf2State());
}

// Written, such a value would make every later write to the file need
// --force: the set refuses it and names the field, even in a dry run.
TEST_F(SetTest, AnAssignmentThatLeavesNoPartyIsRefusedUnlessForced)
{
    const std::string refused = "tavrel-cli: slot.gs0: ";
    const std::string forced = " (--force writes anyway)\n";
    // Each row pairs the assignments with the refusal text. In the last row hp_max=5 is harmless,
    // and the error names class_code, the assignment that breaks the party.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"0", "name="},
         "name: the roster would no longer be a Shining Force II party: record 0 "
         "holds no hero (no name, or level 0)"},
        {{"0", "level=0"},
         "level: the roster would no longer be a Shining Force II party: "
         "record 0 holds no hero (no name, or level 0)"},
        {{"1", "name=SA\x01AH"},
         "name: the roster would no longer be a Shining Force II party: "
         "record 1's name is not text padded with zeros"},
        {{"1", "hp_max=5", "class_code=200"},
         "class_code: the roster would no longer be a Shining Force II party: record 1's class "
         "code is not a class of Shining Force II"},
    };
    for (const auto &[assignments, reason] : cases) {
        SCOPED_TRACE(assignments.back());
        std::vector<std::string> args{"set", "slot.gs0"};
        args.insert(args.end(), assignments.begin(), assignments.end());
        // Written once per row, because neither refused run may change it.
        dir.Write("slot.gs0", Sf2State());
        // The real run and the dry run must refuse alike, printing nothing to standard output.
        for (const bool dry_run : {false, true}) {
            std::vector<std::string> run = args;
            if (dry_run)
                run.push_back("--dry-run");
            const CliResult result = RunCli(run, dir.Path());
            EXPECT_EQ(result.exit_code, 1);
            EXPECT_EQ(result.err, refused + reason + forced);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(dir.Read("slot.gs0"), Sf2State());
        }
        // With --force and without --dry-run, the same assignments go through and change the file.
        args.push_back("--force");
        const CliResult result = RunCli(args, dir.Path());
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_NE(dir.Read("slot.gs0"), Sf2State());
    }
}

TEST_F(SetTest, GoldOutsideTheFileIsRefusedAndNothingIsWritten)
{
    dir.Write("slot.gs1", SfState());
    // --force: a roster one byte past its place does not look like a party.
    const CliResult result = RunCli(
        {"set", "slot.gs1", "0", "level=9", "gold=5", "--game", "sf1", "--offset", "1", "--force"},
        dir.Path());
    // With the roster moved to offset 1, the gold falls past the file's end. The whole set fails,
    // so level=9 is not written either, even though it lies inside the file.
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "tavrel-cli: slot.gs1: the gold lies outside the file\n");
    EXPECT_EQ(dir.Read("slot.gs1"), SfState());
}

} // namespace

} // namespace tavrel
