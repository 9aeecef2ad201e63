/*
 * Tests CheckParty and LooksLikeParty, which decide whether the bytes at a given place hold this
 * game's party roster. Cases are built lazily as Make functions. A base sample (a demo state, a
 * fully set-up party, an emulator state file or synthetic bytes) is wrapped by editors such as
 * EachRecord, Repaired, Shifted and HeroAlone before it is checked. Every AcceptedCases entry must
 * pass and every RefusedCases entry must fail. Further tests pin the reported fault kind, record
 * and text, the hero-class check for a roster read one record late, the tolerance for out-of-range
 * values, and the refusal of random rosters.
 */
#include "core/party_check.h"

#include "core/affect_all.h"
#include "core/character_record.h"
#include "core/record_layout.h"
#include "tools/demo_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr GameMode kSf2 = GameMode::ShiningForce2;
constexpr GameMode kSf = GameMode::ShiningForce;
constexpr GameMode kGames[] = {kSf2, kSf};

// A whole file and where the checked roster starts in it.
struct Sample
{
    Bytes bytes;
    std::size_t roster;

    // Both overloads view from `roster` to the end of the file, so a check can see bytes past the
    // 30 records. Tests that want the roster alone call first(RosterSize).
    std::span<const std::uint8_t> Roster() const { return std::span(bytes).subspan(roster); }
    std::span<std::uint8_t> Roster() { return std::span(bytes).subspan(roster); }
};

std::span<std::uint8_t> Record(Sample &sample, GameMode game, int index)
{
    const std::size_t size = ProfileFor(game).record_size;
    return sample.Roster().subspan(static_cast<std::size_t>(index) * size, size);
}

Sample Demo(GameMode game)
{
    return {demo::MakeState(game), demo::RosterOffset(game)};
}

int DemoMembers(GameMode game)
{
    // The number of leading records the demo state fills for each game; FullParty and AddMember
    // copy from these.
    return game == kSf ? 5 : 8;
}

// Fills record `index` as a copy of a demo member with its own name and level.
void AddMember(Sample &sample, GameMode game, int index, std::string_view name)
{
    // index % DemoMembers picks the demo member to copy; record 12 in kSf, for example, copies
    // member 2. The name area is zeroed over kNameReadLength bytes before the new name goes in, so
    // no letters of the copied name remain.
    const auto from = Record(sample, game, index % DemoMembers(game));
    const auto to = Record(sample, game, index);
    std::copy(from.begin(), from.end(), to.begin());
    std::fill_n(to.begin(), kNameReadLength, std::uint8_t{0});
    std::copy(name.begin(), name.end(), to.begin());
    // The level cycles from 1 to 40 and the class code follows the index, so record 31 gets level
    // 32 and class 31.
    WriteField(game, to, Field::level, 1 + static_cast<unsigned>(index) % 40);
    WriteField(game, to, Field::class_code, static_cast<unsigned>(index));
}

// All 30 records hold a character, as in a game that sets up every member at
// the start; one name runs to 8 letters and one to 10.
Sample FullParty(GameMode game)
{
    static constexpr std::string_view kSf2Names[] = {
        "MAY",     "GERHALT", "LUKE",  "ROHDE",  "RICK",    "ELRIC",     "ERIC",   "KARNA",
        "RANDOLF", "TYRIN",   "JANET", "HIGINS", "SKREECH", "TAYA",      "FRAYJA", "JARO",
        "GYAN",    "SHEELA",  "ZYNK",  "CHAZ",   "LEMON",   "TENLETTERS"};
    static constexpr std::string_view kSfNames[] = {
        "Hans",    "Gort",     "Mae",    "Arthur", "Gong",    "Diane",   "Pelle",  "Khris", "Anri",
        "Alef",    "Balbaroy", "Amon",   "Vankar", "Earnest", "Lyle",    "Bleu",   "Adam",  "Zylo",
        "Musashi", "Hanzou",   "Jogurt", "Torasu", "Guntz",   "Domingo", "Kokichi"};
    Sample sample = Demo(game);
    const int first = DemoMembers(game);
    // Records before DemoMembers stay as the demo set them. Each later record takes the next name
    // from its game's list, whose length is exactly kRosterCount minus DemoMembers (22 and 25).
    for (int i = first; i < kRosterCount; ++i) {
        const auto k = static_cast<std::size_t>(i - first);
        AddMember(sample, game, i, game == kSf ? kSfNames[k] : kSf2Names[k]);
    }
    return sample;
}

using Make = std::function<Sample()>;

// The sample after an edit to every record.
Make EachRecord(Make make, GameMode game, std::function<void(std::span<std::uint8_t>, int)> edit)
{
    // `make` and `edit` are captured by value, so the returned function can outlive this call and
    // builds a fresh sample each time it runs.
    return [=] {
        Sample sample = make();
        for (int i = 0; i < kRosterCount; ++i)
            edit(Record(sample, game, i), i);
        return sample;
    };
}

using Repair = bool (*)(GameMode, std::span<std::uint8_t>);

Make Repaired(Make make, GameMode game, Repair repair)
{
    return [=] {
        Sample sample = make();
        // The repair's return value is not checked; the case only needs the bytes it leaves
        // behind.
        repair(game, sample.Roster());
        return sample;
    };
}

Make Shifted(Make make, std::ptrdiff_t by)
{
    return [=] {
        Sample sample = make();
        // Moves the roster's start by `by` bytes, which is negative for earlier; the file's bytes
        // themselves stay the same.
        sample.roster = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(sample.roster) + by);
        return sample;
    };
}

// Only record 0 holds anything, as early in a game that sets members up as
// they join. The zeros run on over the length of the larger roster, so that
// read as the other game the hero's own bytes are all there is.
Make HeroAlone(Make make, GameMode game)
{
    static_assert(RosterSize(kSf2) >= RosterSize(kSf));
    return [=] {
        Sample sample = make();
        const std::size_t size = ProfileFor(game).record_size;
        // Zeros everything from record 1 up to RosterSize(kSf2), which in kSf mode runs past the
        // end of this game's own roster.
        std::fill_n(sample.Roster().begin() + static_cast<std::ptrdiff_t>(size),
                    RosterSize(kSf2) - size, std::uint8_t{0});
        return sample;
    };
}

Make Filled(std::size_t size, std::function<std::uint8_t(std::size_t)> byte)
{
    return [=] {
        Sample sample{Bytes(size), 0};
        for (std::size_t i = 0; i < size; ++i)
            sample.bytes[i] = byte(i);
        return sample;
    };
}

Make Text(std::string_view text)
{
    // Repeats `text` over 4096 bytes, with the roster starting at byte 0.
    return Filled(
        4096, [text](std::size_t i) { return static_cast<std::uint8_t>(text[i % text.size()]); });
}

// Another game's party: 48-byte records of an 8-letter name, a level, a class,
// HP and statistics, then items with 0xFF for none.
Make ForeignParty()
{
    return [] {
        Sample sample{Bytes(8192, 0), 0};
        static constexpr std::string_view kNames[] = {"Arden", "Bria", "Cole",
                                                      "Dara",  "Evan", "Fenna"};
        // 40 records of 48 bytes fill the first 1920 of the 8192 bytes; the rest stays zero.
        for (std::size_t i = 0; i < 40; ++i) {
            const std::span record = std::span(sample.bytes).subspan(48 * i, 48);
            const std::string_view name = kNames[i % std::size(kNames)];
            std::copy(name.begin(), name.end(), record.begin());
            record[8] = static_cast<std::uint8_t>(3 + i % 20);
            record[9] = static_cast<std::uint8_t>(i % 6);
            record[10] = 0;
            record[11] = static_cast<std::uint8_t>(40 + i);
            for (std::size_t s = 12; s < 20; ++s)
                record[s] = static_cast<std::uint8_t>(5 + (i + s) % 30);
            // Bytes 20 to 27 are set to 0xFF, and the first item byte is then overwritten with bit
            // 7 set and the record's index in the low bits.
            std::fill(record.begin() + 20, record.begin() + 28, std::uint8_t{0xFF});
            record[20] = static_cast<std::uint8_t>(0x80 | i);
        }
        return sample;
    };
}

// States written by real emulators (tests/data/emulators, whose README gives
// the places), in the formats that hold the work RAM uncompressed.
struct EmulatorFile
{
    std::string_view name;
    GameMode game;
    std::size_t roster;
};

// Each entry names a file under TAVREL_EMULATOR_FILES, the game it holds, and the byte offset of
// its roster in that file.
constexpr EmulatorFile kEmulatorFiles[] = {
    {"blastem-sf2.state", kSf2, 0x1F0FE},      {"blastem-sf1.state", kSf, 0x1A590},
    {"blastem-sf2.gs0", kSf2, 0x10C78},        {"blastem-sf1.gs0", kSf, 0xC10A},
    {"mednafen-sf2-plain.mc0", kSf2, 0x388F5}, {"mednafen-sf1-plain.mc0", kSf, 0x33D87},
};

Make FromEmulator(const EmulatorFile &file)
{
    return [file] {
        std::ifstream in(std::filesystem::path(TAVREL_EMULATOR_FILES) / file.name,
                         std::ios::binary);
        Sample sample{Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                      file.roster};
        // The file must reach past the end of the roster.
        EXPECT_GT(sample.bytes.size(), file.roster + RosterSize(file.game)) << file.name;
        // A missing file fails above; the padding keeps every span inside.
        sample.bytes.resize(std::max(sample.bytes.size(), file.roster + RosterSize(kSf2) + 1));
        return sample;
    };
}

struct Case
{
    std::string what;
    GameMode game;
    Make make;
};

struct NamedRepair
{
    Repair run;
    std::string_view what;
};

const NamedRepair kRepairs[] = {
    {HealAll, "healed"},
    {PrepareToLevel, "prepared"},
    {FixAllEquipment, "mended"},
    {ApplyAllRepairs, "all repairs"},
};

std::vector<Case> AcceptedCases()
{
    std::vector<Case> cases;
    for (const GameMode game : kGames) {
        const std::string name(GameName(game));
        const Make demo = [game] { return Demo(game); };
        const Make full = [game] { return FullParty(game); };
        // Each case name starts with the game's name, so a failure can be traced to one game.
        const auto add = [&](std::string what, Make make) {
            cases.push_back({name + ", " + what, game, std::move(make)});
        };
        add("demo", demo);
        add("every member set up", full);
        add("hero alone", HeroAlone(demo, game));
        // hero_classes[1] is another class allowed for record 0, so changing the hero to it must
        // still pass.
        add("hero promoted", [game] {
            Sample sample = Demo(game);
            WriteField(game, Record(sample, game, 0), Field::class_code,
                       ProfileFor(game).hero_classes[1]);
            return sample;
        });
        for (const NamedRepair &r : kRepairs) {
            add("demo, " + std::string(r.what), Repaired(demo, game, r.run));
            add("every member, " + std::string(r.what), Repaired(full, game, r.run));
        }
        for (const EmulatorFile &file : kEmulatorFiles) {
            if (file.game == game)
                add(std::string(file.name), FromEmulator(file));
        }
        // Name i takes the first 1 + i % kNameWriteLength characters of "A1 .-z~", so the lengths
        // cycle upward from 1 and the names include a digit, a space and punctuation.
        add("names of 1 to 7 letters", EachRecord(full, game, [](std::span<std::uint8_t> r, int i) {
                WriteName(r, std::string_view("A1 .-z~").substr(0, 1 + i % kNameWriteLength));
            }));
        add("short names over 10-letter ones",
            EachRecord(full, game, [](std::span<std::uint8_t> r, int) {
                // Ten letters are laid down first, then a shorter name is written over them.
                // WriteName zeroes bytes up to 6 but leaves bytes 7 to 9, so "Zo" is followed by
                // zeros and then leftover letters, which the check must accept.
                std::copy_n("ABCDEFGHIJ", kNameReadLength, r.begin());
                WriteName(r, "Zo");
            }));
        add("7 letters over 10-letter ones",
            EachRecord(full, game, [](std::span<std::uint8_t> r, int) {
                std::copy_n("ABCDEFGHIJ", kNameReadLength, r.begin());
                // Seven letters leave no zero byte, so the name reads as SEVENLTHIJ, ten letters
                // with no terminator.
                WriteName(r, "SEVENLT");
            }));
        add("Latin-1 letters typed in the window",
            EachRecord(full, game,
                       [](std::span<std::uint8_t> r, int) { WriteName(r, "Zo\xEB \xC9"); }));
        add("every name but the hero's cleared",
            EachRecord(demo, game, [](std::span<std::uint8_t> r, int i) {
                // Record 0, the hero, keeps its name while every other name is cleared.
                if (i > 0)
                    WriteName(r, "");
            }));
        add("game's highest values", EachRecord(full, game, [game](std::span<std::uint8_t> r, int) {
                for (const auto &[field, value] :
                     {std::pair{Field::level, 99u}, std::pair{Field::exp, 99u},
                      std::pair{Field::hp_max, 999u}, std::pair{Field::hp_now, 999u},
                      std::pair{Field::mp_max, 255u}, std::pair{Field::mp_now, 255u}})
                    WriteField(game, r, field, value);
            }));
        add("statistics and raw bytes at 255",
            EachRecord(full, game, [game](std::span<std::uint8_t> r, int) {
                for (const Field f :
                     {Field::att_base, Field::att_mod, Field::def_base, Field::def_mod,
                      Field::agi_base, Field::agi_mod, Field::mov_base, Field::mov_mod,
                      Field::kills, Field::defeats})
                    WriteField(game, r, f, 0xFFFF);
                // Every unlabelled byte that has an offset in this game is also set to 0xFF.
                for (std::size_t k = 0; k < kUnlabelledBytes.size(); ++k) {
                    if (const auto at = UnlabelledByteOffset(game, k))
                        r[*at] = 0xFF;
                }
            }));
        add("every slot cracked and equipped",
            EachRecord(full, game, [game](std::span<std::uint8_t> r, int) {
                for (int slot = 0; slot < kItemSlotCount; ++slot)
                    WriteItemSlot(game, r, slot,
                                  {.code = 7 + 30 * slot, .equipped = true, .cracked = true});
            }));
        add("every spell at level 4",
            EachRecord(full, game, [game](std::span<std::uint8_t> r, int i) {
                for (int slot = 0; slot < kSpellSlotCount; ++slot)
                    WriteSpellSlot(game, r, slot, (i + slot) % (game == kSf ? 17 : 64), 3);
            }));
        add("a third raised past the game's ranges",
            EachRecord(full, game, [game](std::span<std::uint8_t> r, int i) {
                // hp_max 9999 goes into records 1, 4, ... 28, ten records in all, which stays
                // within the half that ToleratesValuesPastTheRangesInAtMostHalf allows.
                if (i % 3 == 1)
                    WriteField(game, r, Field::hp_max, 9999);
            }));
    }
    return cases;
}

std::vector<Case> RefusedCases()
{
    std::vector<Case> cases;
    for (const GameMode game : kGames) {
        const GameMode other = OtherGame(game);
        const std::string name(GameName(game));
        const Make demo = [game] { return Demo(game); };
        const Make full = [game] { return FullParty(game); };
        const Make other_demo = [other] { return Demo(other); };
        const Make other_full = [other] { return FullParty(other); };
        const auto add = [&](std::string what, Make make) {
            cases.push_back({name + ", " + what, game, std::move(make)});
        };
        add("the other game's demo", other_demo);
        add("the other game's full party", other_full);
        add("the other game's hero alone", HeroAlone(other_demo, other));
        // The other game's demo state, read at this game's roster offset rather than its own.
        add("the other game's state at this game's place", [game, other] {
            return Sample{demo::MakeState(other), demo::RosterOffset(game)};
        });
        // A byte off, and a whole record early or late.
        const auto record = static_cast<std::ptrdiff_t>(ProfileFor(game).record_size);
        // Off by one byte, or by a whole record, in either direction.
        const std::ptrdiff_t shifts[] = {-record, -1, 1, record};
        for (const std::ptrdiff_t by : shifts) {
            add("demo shifted by " + std::to_string(by), Shifted(demo, by));
            add("full party shifted by " + std::to_string(by), Shifted(full, by));
        }
        for (const EmulatorFile &file : kEmulatorFiles) {
            const std::string name(file.name);
            // A file from the other game is read at its own roster offset but checked as this
            // game.
            if (file.game == other)
                add(name + ", the other game's roster", FromEmulator(file));
            else
                for (const std::ptrdiff_t by : shifts)
                    add(name + " shifted by " + std::to_string(by),
                        Shifted(FromEmulator(file), by));
        }
        add("zeros", Filled(4096, [](std::size_t) { return 0; }));
        add("0xFF", Filled(4096, [](std::size_t) { return 0xFF; }));
        add("text", Text("The quick brown fox jumps over the lazy dog.\n"));
        // The length 23 is passed explicitly so that the embedded zero bytes stay inside the view.
        add("zero-ended strings", Text(std::string_view("HEAL\0BLAZE\0FREEZE\0BOLT\0", 23)));
        add("another game's party", ForeignParty());
        // Only the hero's name is cleared. In AcceptedCases, clearing every name except the hero's
        // still passes.
        add("nameless hero", EachRecord(demo, game, [](std::span<std::uint8_t> r, int i) {
                if (i == 0)
                    WriteName(r, "");
            }));
        add("hero at level 0", [game] {
            Sample sample = Demo(game);
            // Level 0 in record 0; NamesTheRecordAtFault reports this as the no_hero fault.
            WriteField(game, Record(sample, game, 0), Field::level, 0);
            return sample;
        });
        add("every level at 200", EachRecord(full, game, [game](std::span<std::uint8_t> r, int) {
                WriteField(game, r, Field::level, 200);
            }));
    }
    return cases;
}

TEST(PartyCheck, AcceptsRealRostersAndTheirEdits)
{
    for (const Case &c : AcceptedCases()) {
        SCOPED_TRACE(c.what);
        const Sample sample = c.make();
        const PartyCheck check = CheckParty(c.game, sample.Roster());
        // On failure, the fault description is printed, naming the record that was refused.
        EXPECT_TRUE(check.ok()) << DescribePartyFault(c.game, check);
    }
}

TEST(PartyCheck, RefusesWhatIsNotThisGamesParty)
{
    for (const Case &c : RefusedCases()) {
        SCOPED_TRACE(c.what);
        const Sample sample = c.make();
        EXPECT_FALSE(LooksLikeParty(c.game, sample.Roster()));
    }
}

TEST(PartyCheck, NamesTheRecordAtFault)
{
    struct Fault
    {
        std::string_view what;
        GameMode game;
        int record;
        std::size_t offset;
        std::uint8_t value;
        PartyFault fault;
    };
    // Each case changes one byte of one record in a full party. "Name after a zero" zeroes byte 0,
    // so the letters after it follow the terminator. 0xD1 is level index 3 with spell code 17, a
    // code beyond ShiningForce's 17-entry spell table.
    const Fault kFaults[] = {
        {"control character in a name", kSf2, 5, 3, 0x01, PartyFault::name},
        {"name after a zero", kSf2, 6, 0, 0x00, PartyFault::name},
        {"byte 7 neither zero nor text", kSf, 7, 7, 0x85, PartyFault::name},
        {"class 32", kSf2, 9, 10, 32, PartyFault::class_code},
        {"class 32", kSf, 29, 10, 32, PartyFault::class_code},
        {"spell code 17", kSf, 3, 31, 0x11, PartyFault::spell_code},
        {"spell code 17 at level 4", kSf, 3, 33, 0xD1, PartyFault::spell_code},
        {"hero at level 0", kSf2, 0, 11, 0, PartyFault::no_hero},
        {"hero a priest", kSf2, 0, 10, 4, PartyFault::hero_class},
        {"hero a knight", kSf, 0, 10, 1, PartyFault::hero_class},
    };
    for (const Fault &f : kFaults) {
        SCOPED_TRACE(std::string(GameName(f.game)) + ", " + std::string(f.what));
        Sample sample = FullParty(f.game);
        Record(sample, f.game, f.record)[f.offset] = f.value;
        const PartyCheck check = CheckParty(f.game, sample.Roster());
        EXPECT_EQ(check.fault, f.fault);
        // The check must report the record whose byte was changed, and its description must
        // include "record N".
        EXPECT_EQ(check.record, f.record);
        EXPECT_NE(DescribePartyFault(f.game, check).find("record " + std::to_string(f.record)),
                  std::string::npos);
    }
}

TEST(PartyCheck, RefusesARosterCutShort)
{
    for (const GameMode game : kGames) {
        const Sample sample = Demo(game);
        // One byte short gives short_roster, while exactly RosterSize bytes are enough.
        const auto cut = sample.Roster().first(RosterSize(game) - 1);
        EXPECT_EQ(CheckParty(game, cut).fault, PartyFault::short_roster);
        EXPECT_TRUE(LooksLikeParty(game, sample.Roster().first(RosterSize(game))));
    }
}

// Read one record late, a party whose records are all set up passes every
// other check when a record follows the 30, as Shining Force keeps a 31st:
// only the hero's class tells.
TEST(PartyCheck, TellsTheHerosRecordFromTheNextOne)
{
    std::vector<Case> cases;
    for (const GameMode game : kGames) {
        cases.push_back({std::string(GameName(game)), game, [game] {
                             Sample sample = FullParty(game);
                             // A 31st record at index kRosterCount lies past the roster, so a
                             // one-record shift still reads 30 set-up records.
                             AddMember(sample, game, kRosterCount, "Nova");
                             return sample;
                         }});
    }
    for (const EmulatorFile &file : kEmulatorFiles) {
        if (file.game == kSf)
            cases.push_back({std::string(file.name), file.game, FromEmulator(file)});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto record = static_cast<std::ptrdiff_t>(ProfileFor(c.game).record_size);
        // Shifted forward by one record, record 0 is read from what was record 1, and its class
        // does not match the hero's.
        const Sample sample = Shifted(c.make, record)();
        const PartyCheck check = CheckParty(c.game, sample.Roster());
        EXPECT_EQ(check.fault, PartyFault::hero_class);
        EXPECT_EQ(DescribePartyFault(c.game, check),
                  "record 0's class is not the hero's (SDMN or HERO)");
    }
}

// Half of the characters may hold values past the game's ranges; one more
// and the roster is refused, naming the first of them.
TEST(PartyCheck, ToleratesValuesPastTheRangesInAtMostHalf)
{
    for (const GameMode game : kGames) {
        SCOPED_TRACE(GameName(game));
        Sample sample = FullParty(game);
        // Records 1, 3, ... 29, fifteen in all, get EXP 100, and the roster still passes. Record
        // 0's hp_max of 0 then makes sixteen, so the roster is refused, naming record 0 as the
        // first.
        for (int i = 1; i <= 15; ++i)
            WriteField(game, Record(sample, game, 2 * i - 1), Field::exp, 100);
        EXPECT_TRUE(LooksLikeParty(game, sample.Roster()));
        WriteField(game, Record(sample, game, 0), Field::hp_max, 0);
        const PartyCheck check = CheckParty(game, sample.Roster());
        EXPECT_EQ(check.fault, PartyFault::values);
        EXPECT_EQ(check.record, 0);
        EXPECT_EQ(DescribePartyFault(game, check),
                  "16 of 30 characters hold a level, EXP or HP out of " +
                      std::string(GameName(game)) + "'s ranges (first: record 0)");
    }
}

// splitmix64: fast, seeded, the same on every platform.
class Random
{
public:
    // Equal seeds give equal sequences, which keeps the random test repeatable.
    explicit Random(std::uint64_t seed)
        : state_(seed)
    {
    }
    std::uint64_t Next()
    {
        // The state advances by a fixed step on every call, then shifts and multiplies mix it into
        // the returned value.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

// `sparse` leaves about nine bytes in ten zero, as in little-used memory.
void Scramble(Random &random, std::span<std::uint8_t> bytes, bool sparse)
{
    std::uint64_t bits = 0;
    // One 64-bit draw feeds four bytes, each using the low 16 bits of `bits` before they shift
    // down by 16. The low 8 bits become the byte, and the next 8 decide sparseness: values of 26
    // and up, 230 of 256, give zero, about nine bytes in ten.
    for (std::size_t i = 0; i < bytes.size(); ++i, bits >>= 16) {
        if (i % 4 == 0)
            bits = random.Next();
        const bool zero = sparse && (bits >> 8 & 0xFF) >= 26;
        bytes[i] = zero ? 0 : static_cast<std::uint8_t>(bits);
    }
}

TEST(PartyCheck, RefusesRandomBytesInTenThousandTries)
{
    struct Kind
    {
        std::string_view what;
        bool sparse;
        bool keep_hero; // record 0 stays the demo's hero
    };
    constexpr Kind kKinds[] = {
        {"random", false, false},
        {"sparse random", true, false},
        {"random behind a real hero", false, true},
        {"sparse random behind a real hero", true, true},
    };
    for (const GameMode game : kGames) {
        for (const Kind &kind : kKinds) {
            SCOPED_TRACE(std::string(GameName(game)) + ", " + std::string(kind.what));
            Sample sample = Demo(game);
            const std::span roster = sample.Roster().first(RosterSize(game));
            // With keep_hero, record 0 stays the demo's real hero and only the other 29 records
            // are scrambled, so a valid hero must not let noise pass.
            const std::size_t kept = kind.keep_hero ? ProfileFor(game).record_size : 0;
            // The seed depends on the game, so each game gets a different but fixed sequence.
            Random random(0x7A5E1 + static_cast<std::uint64_t>(game));
            int accepted = 0;
            for (int i = 0; i < 10'000; ++i) {
                // Each round scrambles the roster in place. `roster` views only RosterSize bytes,
                // so the rest of the state is never touched.
                Scramble(random, roster.subspan(kept), kind.sparse);
                accepted += LooksLikeParty(game, roster) ? 1 : 0;
            }
            // Not one of the ten thousand scrambled rosters may pass.
            EXPECT_EQ(accepted, 0);
        }
    }
}

} // namespace

} // namespace tavrel
