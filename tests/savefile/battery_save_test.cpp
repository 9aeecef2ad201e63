/*
 * Checks how battery-save files of the kSf2 and kSf modes are recognised, decoded into slot images
 * and written back, in every layout of kFileLayouts. Each test builds an 8 KiB battery RAM from
 * the per-game address tables (RamOf), with slot contents and byte-sum checksums from MakeRam,
 * wraps it with ToFile, and passes the bytes to RecogniseBatterySave, DecodeBatterySlots,
 * EncodeBatterySlots or DecodeFile/EncodeFile. FromFile unwraps the result again and checks the
 * filler and padding, and GameKeeps, a separate model of the game's power-on check, judges which
 * slots survive. Damaged saves must decode unusable slots as zeros and never have them written.
 */
#include "formats/battery_save.h"

#include "core/byte_codec.h"
#include "core/record_layout.h"
#include "formats/container.h"
#include "savefile/roster.h"
#include "savefile/save_image.h"
#include "tests/savefile/session_fixture.h"
#include "tests/support/container_files.h"
#include "tools/demo_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>

namespace tavrel {

namespace {

constexpr GameMode kSf2 = GameMode::ShiningForce2;
constexpr GameMode kSf = GameMode::ShiningForce;

// The battery RAM of each game, from its cartridge addresses.
struct SlotAt
{
    // Cartridge address of the slot's first byte; the following bytes lie 2 addresses apart, as
    // BatteryRam::Run reads them.
    std::uint32_t address;
    // Cartridge address of the one byte that holds Sum of the slot's slot_size bytes; MakeRam
    // writes it and GameKeeps compares it.
    std::uint32_t checksum;
};

// Per-game table of where the battery RAM keeps each thing; every address is a cartridge address
// that BatteryRam::At maps to a byte.
struct GameRam
{
    // The exact bytes that must sit at text_address, or GameKeeps treats the whole RAM as unsound
    // and keeps no slot.
    std::string_view text;
    std::uint32_t text_address;
    std::uint32_t text_sum; // 0: none
    // Address of the byte whose bits, from flag_bits, mark which slots are in use.
    std::uint32_t flags;
    std::uint32_t flags_copy; // 0: none
    // In slot order: slot number n is element n - 1, as MakeRam and FlagsFor index it.
    std::vector<SlotAt> slots;
    std::vector<std::uint8_t> flag_bits;
    // Bytes per slot, both in RAM and in the decoded image, where the slots follow one another:
    // slot 2 starts at image offset slot_size.
    std::size_t slot_size;
    std::size_t roster; // within a slot
    std::size_t gold;   // the gold long, within a slot
    // The name Editor searches for to find the first roster.
    std::string_view hero;
};

// Any mode other than kSf gets the kSf2 table; both tables are function statics, built on first
// use.
const GameRam &RamOf(GameMode game)
{
    // Two slots of 4016 bytes with the roster at offset 0, and neither a text sum nor a copy of
    // the flags byte.
    static const GameRam sf2{"Taguchi New Supra",
                             0x202011,
                             0,
                             0x202035,
                             0,
                             {{0x2000B1, 0x202037}, {0x20203B, 0x202039}},
                             {0x01, 0x02},
                             4016,
                             0,
                             3584,
                             "BOWIE"};
    // Three slots of 2230 bytes; each checksum sits right after its slot's last byte, for example
    // 0x200231 + 2 * 2230 = 0x20139D.
    static const GameRam sf{"YASUHIROHIROKOinSERA ",
                            0x200201,
                            0x20022B,
                            0x20022D,
                            0x20022F,
                            {{0x200231, 0x20139D}, {0x201429, 0x202595}, {0x202621, 0x20378D}},
                            {0x02, 0x04, 0x08},
                            2230,
                            0x92,
                            0x8E,
                            "Max"};
    return game == kSf ? sf : sf2;
}

// Accumulates in unsigned int and keeps the low 8 bits, so 0xFF + 0x02 gives 0x01.
std::uint8_t Sum(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0U));
}

// The 8 KiB on the odd addresses: byte b is address $200001 + 2b.
struct BatteryRam
{
    std::vector<std::uint8_t> bytes;

    // Integer division maps an address to its byte, for example 0x202011 gives 0x2010 / 2 = 4104;
    // at() throws std::out_of_range for an index past 8191.
    std::uint8_t &At(std::uint32_t address) { return bytes.at((address - 0x200001) / 2); }
    std::uint8_t At(std::uint32_t address) const { return bytes.at((address - 0x200001) / 2); }
    // Reads length bytes from consecutive odd addresses; PutRun is its inverse.
    std::vector<std::uint8_t> Run(std::uint32_t address, std::size_t length) const
    {
        std::vector<std::uint8_t> run;
        for (std::size_t i = 0; i < length; ++i)
            run.push_back(At(address + static_cast<std::uint32_t>(2 * i)));
        return run;
    }
    void PutRun(std::uint32_t address, std::span<const std::uint8_t> run)
    {
        for (std::size_t i = 0; i < run.size(); ++i)
            At(address + static_cast<std::uint32_t>(2 * i)) = run[i];
    }
};

// Slot `number` as the game keeps it in RAM: a few named records with a level
// and hit points, gold and (Shining Force II) a caravan; zeros elsewhere.
std::vector<std::uint8_t> SlotContent(GameMode game, int number)
{
    const GameRam &ram = RamOf(game);
    // The record size comes from the editor's own profile, so these records are laid out where the
    // roster code expects them.
    const std::size_t record = ProfileFor(game).record_size;
    std::vector<std::uint8_t> slot(ram.slot_size, 0);
    const std::vector<std::string_view> names =
        game == kSf ? std::vector<std::string_view>{"Max", "Lowe", "Ken"}
                    : std::vector<std::string_view>{"BOWIE", "SARAH", "CHESTER"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t at = ram.roster + i * record;
        std::copy(names[i].begin(), names[i].end(), slot.begin() + static_cast<std::ptrdiff_t>(at));
        // A byte that differs per slot and per record (slot 2, record 2 gets 22), so data taken
        // from the wrong slot or record shows up in the comparisons.
        slot[at + 11] = static_cast<std::uint8_t>(10 * number + static_cast<int>(i));
    }
    // The last byte of the big-endian gold long holds the slot number; the edit test expects
    // WriteGold(0x123456) to overwrite bytes gold + 1 to gold + 3.
    slot[ram.gold + 3] = static_cast<std::uint8_t>(number);
    if (game == kSf2) {
        // Only in kSf2 slots; byte 3653 is the one the slot 2 edit test expects WriteCaravanCount
        // to change from 2 to 3.
        slot[3653] = 2;
        slot[3654] = 10;
        slot[3655] = static_cast<std::uint8_t>(10 + number);
    }
    return slot;
}

// A save the game wrote: its text, the given slots filled with their contents
// and checksums, and the flags as given; every other byte is the filler.
BatteryRam MakeRam(GameMode game, std::uint8_t filler, std::vector<int> filled, std::uint8_t flags)
{
    const GameRam &ram = RamOf(game);
    // Every byte starts as filler; only the text, its sum, the flags and the listed slots are then
    // overwritten.
    BatteryRam battery{std::vector<std::uint8_t>(8192, filler)};
    const std::vector<std::uint8_t> text(ram.text.begin(), ram.text.end());
    battery.PutRun(ram.text_address, text);
    if (ram.text_sum)
        battery.At(ram.text_sum) = Sum(text);
    battery.At(ram.flags) = flags;
    if (ram.flags_copy)
        battery.At(ram.flags_copy) = flags;
    // Numbers are 1-based; the flags are set separately, so a slot can be filled with a valid
    // checksum yet not marked in use, as the kSf damage rows do with slot 3.
    for (int number : filled) {
        const SlotAt &slot = ram.slots[static_cast<std::size_t>(number - 1)];
        const std::vector<std::uint8_t> content = SlotContent(game, number);
        battery.PutRun(slot.address, content);
        battery.At(slot.checksum) = Sum(content);
    }
    return battery;
}

// ORs the in-use bits of the given slot numbers: kSf {1, 2} gives 0x02 | 0x04 = 0x06, kSf2 {1, 2}
// gives 0x03.
std::uint8_t FlagsFor(GameMode game, std::vector<int> numbers)
{
    std::uint8_t flags = 0;
    for (int number : numbers)
        flags |= RamOf(game).flag_bits[static_cast<std::size_t>(number - 1)];
    return flags;
}

// Slots 1 and 2 saved; Shining Force's slot 3 never used.
BatteryRam TwoSlots(GameMode game, std::uint8_t filler)
{
    return MakeRam(game, filler, {1, 2}, FlagsFor(game, {1, 2}));
}

// One way an emulator stores the battery RAM: its layout, the file's length
// (before trimming) and what pads it.
struct FileLayout
{
    std::string_view name;
    BatteryLayout layout;
    // Whether ToFile passes the address image through test_files::Trimmed with this layout's
    // filler.
    bool trimmed;
    // The file length FromFile checks for packed layouts; ToFile passes it to the padding and
    // address-image builders, but the Mega SD builder does not take it.
    std::size_t size;
    std::uint8_t padding = 0xFF; // a packed file's, after the battery RAM

    // 0 for the two layouts named Zero, 0xFF for all others, including the packed ones, where it
    // only serves as the filler of unused RAM.
    std::uint8_t Filler() const
    {
        return layout == BatteryLayout::AddressImageZero ||
                       layout == BatteryLayout::SwappedAddressImageZero
                   ? 0
                   : 0xFF;
    }
    bool Swapped() const
    {
        return layout == BatteryLayout::SwappedAddressImageFF ||
               layout == BatteryLayout::SwappedAddressImageZero;
    }
    // MegaSd counts as packed: FromFile reads its RAM after a 4-byte start, ToFile builds it
    // before the other packed layouts.
    bool Packed() const
    {
        return layout == BatteryLayout::Packed || layout == BatteryLayout::MegaSd;
    }
};

// Later tests pick rows by index: 0 (address image, 0xFF), 2 and 3 (address image, 0, whole and
// trimmed) and 4 (packed, 8192 bytes); reordering the rows changes what those tests check.
const std::array kFileLayouts{
    FileLayout{"address image, 0xFF", BatteryLayout::AddressImageFF, false, 16384},
    FileLayout{"address image, 0xFF, trimmed (Genesis Plus GX, OpenEmu)",
               BatteryLayout::AddressImageFF, true, 16384},
    FileLayout{"address image, 0", BatteryLayout::AddressImageZero, false, 16384},
    FileLayout{"address image, 0, trimmed", BatteryLayout::AddressImageZero, true, 16384},
    FileLayout{"packed", BatteryLayout::Packed, false, 8192},
    FileLayout{"packed, 0xFF to 64 KiB (MiSTer)", BatteryLayout::Packed, false, 65536},
    FileLayout{"packed, 0 to 64 KiB (MiSTer)", BatteryLayout::Packed, false, 65536, 0x00},
    FileLayout{"BUP2, packed, 0xFF to 32 KiB (Mega SD)", BatteryLayout::MegaSd, false, 32768},
    FileLayout{"address image, 0, 40000 bytes (Mega EverDrive)", BatteryLayout::AddressImageZero,
               false, 40000},
    FileLayout{"address image, 0xFF, 64 KiB (MD.emu)", BatteryLayout::AddressImageFF, false, 65536},
    FileLayout{"address image, 0, 64 KiB (ClownMDEmu core)", BatteryLayout::AddressImageZero, false,
               65536},
    FileLayout{"swapped address image, 0xFF, 64 KiB (MD.emu, big-endian SRAM)",
               BatteryLayout::SwappedAddressImageFF, false, 65536},
    FileLayout{"swapped address image, 0, trimmed", BatteryLayout::SwappedAddressImageZero, true,
               16384},
};

std::vector<std::uint8_t> ToFile(const BatteryRam &ram, const FileLayout &layout)
{
    // Tested before Packed(), which is also true for MegaSd.
    if (layout.layout == BatteryLayout::MegaSd)
        return test_files::MegaSd(ram.bytes);
    if (layout.Packed())
        return test_files::Padded(ram.bytes, layout.size, layout.padding);
    const std::vector<std::uint8_t> file =
        test_files::AddressImage(ram.bytes, layout.Filler(), layout.size, layout.Swapped());
    // A trimmed file is the untrimmed one with its trailing filler cut off.
    return layout.trimmed ? test_files::Trimmed(file, layout.Filler()) : file;
}

// Also checks that the file is still in the layout: filler between the bytes
// and the padding as it was.
BatteryRam FromFile(std::span<const std::uint8_t> file, const FileLayout &layout)
{
    // Packed files must have exactly layout.size bytes, and every byte after the 8192 RAM bytes
    // must be the layout's padding.
    if (layout.Packed()) {
        const std::size_t start = layout.layout == BatteryLayout::MegaSd ? 4 : 0;
        EXPECT_EQ(file.size(), layout.size);
        for (std::size_t k = start + 8192; k < file.size(); ++k)
            EXPECT_EQ(file[k], layout.padding) << "padding byte " << k;
        return {
            std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(start),
                                      file.begin() + static_cast<std::ptrdiff_t>(start + 8192))};
    }
    // Bytes past the end of a trimmed file stay at the filler, which is what they were before
    // trimming.
    BatteryRam ram{std::vector<std::uint8_t>(8192, layout.Filler())};
    const std::size_t odd = layout.Swapped() ? 0 : 1;
    // File offset k is address 0x200000 + k: with odd data, offset 0x2011 fills byte 4104, the
    // same as At(0x202011); swapped layouts carry the data on even offsets instead, and every
    // other byte, including all past 16384 in the longer files, must be filler.
    for (std::size_t k = 0; k < file.size(); ++k) {
        if (k % 2 == odd && k / 2 < ram.bytes.size())
            ram.bytes[k / 2] = file[k];
        else
            EXPECT_EQ(file[k], layout.Filler()) << "filler byte " << k;
    }
    return ram;
}

// The power-on check of the game, from the addresses: which slots survive.
std::vector<bool> GameKeeps(GameMode game, const BatteryRam &battery)
{
    // A RAM is sound only if the text matches exactly and, where the game has them, the text sum
    // and the flags copy agree; an unsound RAM keeps no slot, whatever the slots hold.
    const GameRam &ram = RamOf(game);
    const std::vector<std::uint8_t> text = battery.Run(ram.text_address, ram.text.size());
    const bool sound = std::ranges::equal(text, ram.text) &&
                       (!ram.text_sum || battery.At(ram.text_sum) == Sum(text)) &&
                       (!ram.flags_copy || battery.At(ram.flags_copy) == battery.At(ram.flags));
    std::vector<bool> kept;
    for (std::size_t i = 0; i < ram.slots.size(); ++i) {
        const bool in_use = (battery.At(ram.flags) & ram.flag_bits[i]) != 0;
        const std::vector<std::uint8_t> slot = battery.Run(ram.slots[i].address, ram.slot_size);
        // A slot survives only if the RAM is sound, its in-use bit is set and its checksum byte
        // equals Sum of its data.
        kept.push_back(sound && in_use && battery.At(ram.slots[i].checksum) == Sum(slot));
    }
    return kept;
}

// The editor's own roster code, run on the decoded slots.
struct Editor : SessionFixture
{
    // Loads the decoded slots as an image named as a battery file, in the given mode, and searches
    // by that game's hero name.
    Editor(GameMode mode, std::vector<std::uint8_t> bytes)
    {
        image = LoadedImage(std::move(bytes), "game.srm");
        game = mode;
        default_name = RamOf(mode).hero;
    }
    void Search() { Locate(default_name, true); }
    void Continue() { SessionFixture::Continue(default_name); }
};

// The trace label: game name, then layout name.
std::string RowName(GameMode game, const FileLayout &layout)
{
    return std::string(GameName(game)) + ", " + std::string(layout.name);
}

TEST(BatterySaveTest, EditsInSlot2ReachTheFileWithItsChecksumAndNothingElse)
{
    for (GameMode game : {kSf2, kSf}) {
        for (const FileLayout &layout : kFileLayouts) {
            SCOPED_TRACE(RowName(game, layout));
            const GameRam &ram = RamOf(game);
            // Built with the layout's filler, so that FromFile's check of the filler bytes holds
            // for this RAM.
            const BatteryRam before = TwoSlots(game, layout.Filler());
            const std::vector<std::uint8_t> file = ToFile(before, layout);

            const std::optional<BatterySave> save = RecogniseBatterySave(file);
            ASSERT_TRUE(save);
            EXPECT_EQ(save->game, game);
            EXPECT_EQ(save->layout, layout.layout);
            EXPECT_EQ(save->file_size, file.size());
            EXPECT_FALSE(save->unwritable);
            // For kSf, slot 3 has no in-use bit, so it is not usable even though the layout has
            // room for it.
            EXPECT_EQ(UsableSlots(*save), (std::vector<int>{1, 2}));

            // The slots decode back to back: 2 * 4016 = 8032 bytes for kSf2, 3 * 2230 = 6690 for
            // kSf.
            const std::vector<std::uint8_t> decoded = DecodeBatterySlots(*save, file);
            ASSERT_EQ(decoded.size(), ram.slots.size() * ram.slot_size);
            for (std::size_t i = 0; i < ram.slots.size(); ++i) {
                const auto slot = std::span(decoded).subspan(i * ram.slot_size, ram.slot_size);
                // An unusable slot decodes as zeros, not as the filler its RAM bytes hold.
                const std::vector<std::uint8_t> expected =
                    i < 2 ? SlotContent(game, static_cast<int>(i) + 1)
                          : std::vector<std::uint8_t>(ram.slot_size, 0);
                EXPECT_TRUE(std::ranges::equal(slot, expected)) << "slot " << i + 1;
            }
            // An unedited image encodes back to the very same file.
            EXPECT_EQ(EncodeBatterySlots(*save, file, decoded), file);

            Editor editor(game, decoded);
            editor.Search();
            // The search lands on slot 1's roster: image offset 0 for kSf2, 0x92 for kSf.
            EXPECT_EQ(editor.roster.base, ram.roster);
            EXPECT_EQ(editor.roster.base, FirstSlotRoster(*save));
            editor.Continue();
            const std::size_t slot2 = ram.slot_size;
            // Continue moves to slot 2's roster at slot_size + roster, for kSf 2230 + 0x92 = 2376.
            ASSERT_EQ(editor.roster.base, slot2 + ram.roster);
            EXPECT_EQ(NextSlotRoster(*save, ram.roster), slot2 + ram.roster);
            // No slot follows slot 2: for kSf, slot 3 is not in use.
            EXPECT_EQ(NextSlotRoster(*save, slot2 + ram.roster), std::nullopt);

            // The edits go through the roster code on the decoded image: gold, record 1's level,
            // record 29's maximum hit points and, for kSf2, the caravan count.
            ASSERT_TRUE(WriteGold(editor.image, editor.roster, 0x123456));
            const FieldSpec level = *FieldLayout(game, Field::level);
            const FieldSpec hp_max = *FieldLayout(game, Field::hp_max);
            (*RecordSpan(editor.image, editor.roster, game, 1))[level.offset] = 77;
            const std::span<std::uint8_t> last = *RecordSpan(editor.image, editor.roster, game, 29);
            WriteBe16(last.subspan(hp_max.offset).first<2>(), 0x0456);
            if (game == kSf2) {
                ASSERT_TRUE(WriteCaravanCount(editor.image, editor.roster, game, 3));
            }

            const Parsed<std::vector<std::uint8_t>> out =
                EncodeBatterySlots(*save, file, editor.image.bytes);
            ASSERT_TRUE(out);
            EXPECT_EQ(out->size(), file.size());
            const BatteryRam after = FromFile(*out, layout);
            // The edited slot still passes the game's check, so the encoder wrote a new checksum
            // for it.
            EXPECT_EQ(GameKeeps(game, after), GameKeeps(game, before));
            EXPECT_EQ(SlotsKeptAtPowerOn(game, layout.layout, *out), GameKeeps(game, before));

            // The expected slot 2 is built by hand from SlotContent, independent of the editor's
            // code.
            std::vector<std::uint8_t> edited = SlotContent(game, 2);
            // 0x123456 goes into the low three bytes of the big-endian long, overwriting the slot
            // number that SlotContent put at gold + 3.
            edited[ram.gold + 1] = 0x12;
            edited[ram.gold + 2] = 0x34;
            edited[ram.gold + 3] = 0x56;
            const std::size_t record = ProfileFor(game).record_size;
            edited[ram.roster + record + level.offset] = 77;
            edited[ram.roster + 29 * record + hp_max.offset] = 0x04;
            edited[ram.roster + 29 * record + hp_max.offset + 1] = 0x56;
            // SlotContent set this byte to 2; the caravan count of 3 written above must land here.
            if (game == kSf2)
                edited[3653] = 3;
            EXPECT_EQ(after.Run(ram.slots[1].address, ram.slot_size), edited);

            // Every byte but slot 2's data and checksum is as it was.
            BatteryRam expected = before;
            expected.PutRun(ram.slots[1].address, edited);
            // The slot's checksum byte is the only byte outside its data that may change.
            expected.At(ram.slots[1].checksum) = Sum(edited);
            EXPECT_EQ(after.bytes, expected.bytes);

            // The written file is recognised again in the same layout and decodes to exactly the
            // edited image.
            const std::optional<BatterySave> again = RecogniseBatterySave(*out);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->layout, layout.layout);
            EXPECT_EQ(DecodeBatterySlots(*again, *out), editor.image.bytes);
        }
    }
}

// Continue goes to the next slot the game would load, whatever its hero is
// called, and stays on the last one.
TEST(BatterySaveTest, ContinueReachesTheNextUsableSlotWhateverItsHeroIsCalled)
{
    struct Case
    {
        GameMode game;
        std::vector<int> filled;
    };
    // In kSf, slot 2 is left unfilled and unflagged, so Continue must skip it and go from slot 1
    // to slot 3.
    for (const Case &c : {Case{kSf2, {1, 2}}, Case{kSf, {1, 3}}}) {
        SCOPED_TRACE(GameName(c.game));
        const GameRam &ram = RamOf(c.game);
        BatteryRam battery = MakeRam(c.game, 0xFF, c.filled, FlagsFor(c.game, c.filled));
        const SlotAt &last = ram.slots[static_cast<std::size_t>(c.filled.back() - 1)];
        std::vector<std::uint8_t> content = battery.Run(last.address, ram.slot_size);
        // The first byte of the slot's first name changes, so finding the next roster cannot rely
        // on the hero's name.
        content[ram.roster] = 'Z'; // the hero renamed
        battery.PutRun(last.address, content);
        // The checksum is recomputed so that the renamed slot stays usable.
        battery.At(last.checksum) = Sum(content);
        // Row 4, packed 8192 bytes, opened through DecodeFile as a real file would be.
        Parsed<DecodedFile> decoded = DecodeFile(ToFile(battery, kFileLayouts[4]));
        ASSERT_TRUE(decoded && decoded->container.battery);
        ASSERT_EQ(UsableSlots(*decoded->container.battery), c.filled);

        Editor editor(c.game, std::move(decoded->image));
        // The container, with its battery description, goes along with the image, as a file opened
        // through DecodeFile carries it.
        editor.image.container = decoded->container;
        editor.Search();
        EXPECT_EQ(editor.roster.base, SlotRosterImageOffset(c.game, 1));
        editor.Continue();
        // Continue goes to the last filled slot (slot 2 for kSf2, slot 3 for kSf), and a second
        // Continue stays there.
        EXPECT_EQ(editor.roster.base, SlotRosterImageOffset(c.game, c.filled.back()));
        editor.Continue();
        EXPECT_EQ(editor.roster.base, SlotRosterImageOffset(c.game, c.filled.back()));
    }
}

// Where the bytes of a trimmed file end with a slot's zeros, an edit there
// grows the file just far enough to hold the new byte.
TEST(BatterySaveTest, AnEditPastTheEndOfATrimmedFileGrowsItWithFiller)
{
    // Row 3, address image with filler 0, trimmed; with filler 0, the zeros that end slot 2 are
    // trimmed off together with the filler.
    const FileLayout layout = kFileLayouts[3];
    const BatteryRam before = TwoSlots(kSf2, 0);
    const std::vector<std::uint8_t> file = ToFile(before, layout);
    // Slot 2's last byte: 0x20203B + 2 * 4015 = 0x203F99, which sits at file offset 0x3F99.
    const std::uint32_t last = 0x20203B + 2 * 4015;
    // The trimmed file ends before that offset, so the edit lies past its end.
    ASSERT_LT(file.size(), last - 0x200000);

    const std::optional<BatterySave> save = RecogniseBatterySave(file);
    ASSERT_TRUE(save);
    std::vector<std::uint8_t> image = DecodeBatterySlots(*save, file);
    // Image offset 8031 is the last byte of slot 2 in the decoded image.
    image[2 * 4016 - 1] = 0x5A;
    const Parsed<std::vector<std::uint8_t>> out = EncodeBatterySlots(*save, file, image);
    ASSERT_TRUE(out);
    // The file grows to offset 0x3F99 plus one byte, 16282 bytes, and no further.
    EXPECT_EQ(out->size(), last - 0x200000 + 1);
    const BatteryRam after = FromFile(*out, layout);
    EXPECT_EQ(after.At(last), 0x5A);
    // Both slots still pass the game's check: the new byte went in with slot 2's checksum updated.
    EXPECT_EQ(GameKeeps(kSf2, after), (std::vector<bool>{true, true}));
}

struct Damage
{
    std::string_view name;
    GameMode game;
    // Changes the RAM after MakeRam; the rows write to cartridge addresses directly.
    std::function<void(BatteryRam &)> harm;
    // Whether RecogniseBatterySave gives a reason for refusing to write the file.
    bool unwritable;
    // The slot numbers expected from UsableSlots, in order.
    std::vector<int> usable;
};

// Each row breaks one thing in a save of slots 1 and 2 (Shining Force's slot 3
// filled but deleted).
const std::vector<Damage> &Damages()
{
    // Traced through the tables: the kSf2 text row flips bit 0x20 of the ninth text byte, and the
    // kSf slot 1 row increments the byte at 0x200233, slot 1's second data byte, so its stored sum
    // no longer matches. In the kSf row with 0x0C, the bits 0x04 | 0x08 set in both the flags byte
    // and its copy bring back slot 3, which this test fills with a valid checksum. The text, text
    // sum and flags copy rows leave slots 1 and 2 readable but the file unwritable.
    static const std::vector<Damage> rows{
        {"text wrong", kSf2, [](BatteryRam &r) { r.At(0x202011 + 2 * 8) ^= 0x20; }, true, {1, 2}},
        {"text wrong", kSf, [](BatteryRam &r) { r.At(0x200201) = 'X'; }, true, {1, 2}},
        {"text checksum wrong", kSf, [](BatteryRam &r) { ++r.At(0x20022B); }, true, {1, 2}},
        {"flag copy disagrees", kSf, [](BatteryRam &r) { r.At(0x20022F) = 0x0E; }, true, {1, 2}},
        {"slot 2 checksum failing", kSf2, [](BatteryRam &r) { ++r.At(0x202039); }, false, {1}},
        {"slot 1 checksum failing", kSf, [](BatteryRam &r) { ++r.At(0x200233); }, false, {2}},
        {"slots 2 and 3 in use",
         kSf,
         [](BatteryRam &r) { r.At(0x20022D) = r.At(0x20022F) = 0x0C; },
         false,
         {2, 3}},
        {"slot 1 flag clear", kSf2, [](BatteryRam &r) { r.At(0x202035) = 0x02; }, false, {2}},
        {"no slot in use", kSf2, [](BatteryRam &r) { r.At(0x202035) = 0; }, false, {}},
    };
    return rows;
}

TEST(BatterySaveTest, DamagedDataIsTreatedAsTheGameTreatsItAndNeverWritten)
{
    for (const Damage &row : Damages()) {
        for (const FileLayout &layout : kFileLayouts) {
            SCOPED_TRACE(std::string(row.name) + ", " + RowName(row.game, layout));
            const GameRam &ram = RamOf(row.game);
            // For kSf, all three slots are filled with valid checksums but only slots 1 and 2 are
            // flagged, so slot 3 is a deleted one.
            BatteryRam battery =
                row.game == kSf ? MakeRam(kSf, layout.Filler(), {1, 2, 3}, FlagsFor(kSf, {1, 2}))
                                : TwoSlots(kSf2, layout.Filler());
            row.harm(battery);
            const std::vector<std::uint8_t> file = ToFile(battery, layout);

            const std::optional<BatterySave> save = RecogniseBatterySave(file);
            ASSERT_TRUE(save);
            EXPECT_EQ(save->game, row.game);
            EXPECT_EQ(save->layout, layout.layout);
            EXPECT_EQ(save->unwritable.has_value(), row.unwritable);
            EXPECT_EQ(UsableSlots(*save), row.usable);
            const std::vector<bool> kept = GameKeeps(row.game, battery);
            // The library's own power-on check must agree with the model in GameKeeps, damage
            // included.
            EXPECT_EQ(SlotsKeptAtPowerOn(row.game, layout.layout, file), kept);

            // Unusable slots read as zeros; the roster goes to the first usable one.
            std::vector<std::uint8_t> image = DecodeBatterySlots(*save, file);
            for (std::size_t i = 0; i < ram.slots.size(); ++i) {
                const bool usable = std::ranges::count(row.usable, static_cast<int>(i) + 1) > 0;
                const auto slot = std::span(image).subspan(i * ram.slot_size, ram.slot_size);
                // A usable slot holds names from SlotContent, so it cannot be all zeros, and an
                // unusable one must decode as all zeros.
                EXPECT_EQ(std::ranges::count(slot, 0) == std::ssize(slot), !usable) << i + 1;
            }
            EXPECT_EQ(FirstSlotRoster(*save),
                      row.usable.empty()
                          ? std::nullopt
                          : std::optional(SlotRosterImageOffset(row.game, row.usable.front())));

            // Bytes written into every slot reach the file only in usable ones.
            std::ranges::fill(image, 0x42);
            const Parsed<std::vector<std::uint8_t>> out = EncodeBatterySlots(*save, file, image);
            // An unwritable file must refuse to encode; in every such row the game itself keeps no
            // slot.
            if (row.unwritable) {
                EXPECT_FALSE(out);
                EXPECT_EQ(kept, std::vector<bool>(ram.slots.size(), false));
                continue;
            }
            ASSERT_TRUE(out);
            const BatteryRam after = FromFile(*out, layout);
            EXPECT_EQ(GameKeeps(row.game, after), kept);
            for (std::size_t i = 0; i < ram.slots.size(); ++i) {
                const bool usable = std::ranges::count(row.usable, static_cast<int>(i) + 1) > 0;
                const SlotAt &slot = ram.slots[i];
                // With every byte set to 0x42, a usable slot's data always differs from what
                // SlotContent gave it, and an unusable one's must stay byte for byte.
                EXPECT_EQ(after.Run(slot.address, ram.slot_size) ==
                              battery.Run(slot.address, ram.slot_size),
                          !usable)
                    << i + 1;
                if (!usable) {
                    EXPECT_EQ(after.At(slot.checksum), battery.At(slot.checksum)) << i + 1;
                }
            }
        }
    }
}

TEST(BatterySaveTest, TheRefusalSaysWhy)
{
    const FileLayout &layout = kFileLayouts[0];
    BatteryRam battery = TwoSlots(kSf, 0xFF);
    // The flags copy at 0x20022F is set to 0 while the flags byte holds 0x06, so the two disagree.
    battery.At(0x20022F) = 0;
    const std::optional<BatterySave> save = RecogniseBatterySave(ToFile(battery, layout));
    ASSERT_TRUE(save && save->unwritable);
    EXPECT_NE(save->unwritable->find("Shining Force battery save"), std::string::npos);
    EXPECT_NE(save->unwritable->find("flags"), std::string::npos);
}

TEST(BatterySaveTest, AnEncodeForAnotherFileOrImageSizeFails)
{
    const std::vector<std::uint8_t> file = ToFile(TwoSlots(kSf2, 0xFF), kFileLayouts[0]);
    const std::optional<BatterySave> save = RecogniseBatterySave(file);
    ASSERT_TRUE(save);
    std::vector<std::uint8_t> image = DecodeBatterySlots(*save, file);
    // A file two bytes shorter than the one that was recognised is refused, and so is an image one
    // byte short of the decoded size.
    EXPECT_FALSE(EncodeBatterySlots(*save, std::span(file).first(file.size() - 2), image));
    image.pop_back();
    EXPECT_FALSE(EncodeBatterySlots(*save, file, image));
}

// An exact text is enough for an address image with other bytes between the
// data; a damaged one is not, since then nothing shows the file is a battery save.
TEST(BatterySaveTest, EvenBytesOtherThanFillerNeedAnExactText)
{
    std::vector<std::uint8_t> file = ToFile(TwoSlots(kSf2, 0xFF), kFileLayouts[0]);
    // File offset 0 is an even byte that normally holds the 0xFF filler; with the text exact, the
    // file is still recognised and writable.
    file[0] = 0x00;
    const std::optional<BatterySave> save = RecogniseBatterySave(file);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->layout, BatteryLayout::AddressImageFF);
    EXPECT_FALSE(save->unwritable);

    // File offset 0x2011 is address 0x202011, the first text byte of kSf2; with the text damaged
    // as well, nothing is recognised.
    file[0x2011] = 'X';
    EXPECT_FALSE(RecogniseBatterySave(file));
}

// Battery RAM kept where no known layout puts it (a copy inside a save state
// of no known format, say) opens as raw bytes, but an edit there would leave
// a slot checksum stale: such files are never written, and the refusal says
// why.
TEST(BatterySaveTest, BatteryRamInAnUnknownLayoutIsNeverWritten)
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    for (GameMode game : {kSf2, kSf}) {
        // One odd and one even offset, so the copied RAM's data bytes land on file offsets of both
        // parities.
        for (const std::size_t at : {0x1235, 0x1236}) {
            std::vector<std::uint8_t> copy(at, 0x5A);
            const std::vector<std::uint8_t> image = ToFile(TwoSlots(game, 0), kFileLayouts[2]);
            copy.insert(copy.end(), image.begin(), image.end());
            copy.resize(copy.size() + 0x3000, 0xA5);
            files.emplace_back(RowName(game, kFileLayouts[2]) + " after " + std::to_string(at) +
                                   " other bytes",
                               copy);
        }
        std::vector<std::uint8_t> long_packed = ToFile(TwoSlots(game, 0xFF), kFileLayouts[4]);
        // One byte past the 65536-byte packed layouts.
        long_packed.resize(65537, 0xFF);
        files.emplace_back(RowName(game, kFileLayouts[4]) + ", padded past 64 KiB", long_packed);
    }
    for (const auto &[name, file] : files) {
        SCOPED_TRACE(name);
        const Parsed<DecodedFile> decoded = DecodeFile(file);
        ASSERT_TRUE(decoded);
        // No known layout matches, so the file opens without a battery description, yet encoding
        // must still refuse and give the reason.
        EXPECT_FALSE(decoded->container.battery);
        const Parsed<EncodedFile> encoded = EncodeFile(decoded->container, decoded->image);
        ASSERT_FALSE(encoded);
        EXPECT_NE(encoded.error().find("battery save in a layout Tavrel does not know"),
                  std::string::npos);
    }
    // files[0] is the kSf2 copy after 0x1235 bytes; the changed byte is the fourth text byte, at
    // address 0x202011 + 2 * 3, and with the text damaged the file is no longer seen as battery
    // RAM, so it encodes.
    std::vector<std::uint8_t> near_miss = files[0].second;
    near_miss[0x1235 + 0x2011 + 2 * 3] = '?';
    const Parsed<DecodedFile> decoded = DecodeFile(near_miss);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(EncodeFile(decoded->container, decoded->image));
}

// A 64 KiB file used to be refused as battery RAM of no known layout; the
// MiSTer core's, MD.emu's and ClownMDEmu's now open as battery saves and an
// unedited one goes back byte for byte.
TEST(BatterySaveTest, SixtyFourKiBFilesOpenAndWriteBackUnchanged)
{
    // Five rows have 65536 bytes: two packed, two address images and one swapped address image.
    for (const FileLayout &layout : kFileLayouts) {
        if (layout.size != 65536)
            continue;
        SCOPED_TRACE(layout.name);
        const std::vector<std::uint8_t> file = ToFile(TwoSlots(kSf2, 0xFF), layout);
        const Parsed<DecodedFile> decoded = DecodeFile(file);
        ASSERT_TRUE(decoded && decoded->container.battery);
        EXPECT_EQ(decoded->container.battery->layout, layout.layout);
        const Parsed<EncodedFile> encoded = EncodeFile(decoded->container, decoded->image);
        ASSERT_TRUE(encoded);
        // EncodeFile must reproduce every byte, padding and filler included.
        EXPECT_TRUE(std::ranges::equal(encoded->Bytes(), file));
    }
}

TEST(BatterySaveTest, OtherFilesAreNotBatterySaves)
{
    // A fixed seed, so the random files are the same on every run.
    std::mt19937 random(7);
    auto noise = [&random](std::size_t size) {
        std::vector<std::uint8_t> bytes(size);
        for (std::uint8_t &b : bytes)
            b = static_cast<std::uint8_t>(random());
        return bytes;
    };
    // The first nine text bytes are replaced, more than one damaged byte.
    BatteryRam half_text = TwoSlots(kSf2, 0xFF);
    for (std::uint32_t i = 0; i < 9; ++i)
        half_text.At(0x202011 + 2 * i) = '?';
    std::vector<std::uint8_t> too_long = ToFile(TwoSlots(kSf, 0xFF), kFileLayouts[0]);
    // Two bytes past 64 KiB, longer than any layout in the table.
    too_long.resize(65538, 0xFF);

    const std::vector<std::pair<std::string_view, std::vector<std::uint8_t>>> files{
        {"Shining Force II state", demo::MakeState(kSf2)},
        {"Shining Force state", demo::MakeState(kSf)},
        {"empty", {}},
        {"8192 random", noise(8192)},
        {"16384 random", noise(16384)},
        {"1000 random", noise(1000)},
        {"8192 zeros", std::vector<std::uint8_t>(8192, 0)},
        {"16384 0xFF", std::vector<std::uint8_t>(16384, 0xFF)},
        {"16384 zeros", std::vector<std::uint8_t>(16384, 0)},
        {"half the text damaged", ToFile(half_text, kFileLayouts[0])},
        {"longer than battery RAM", too_long},
    };
    for (const auto &[name, bytes] : files)
        EXPECT_FALSE(RecogniseBatterySave(bytes)) << name;
}

} // namespace

} // namespace tavrel
