// Every kind of file the editor opens, through the engine's own calls: load,
// locate without the offset table, edit fields of one, two and three bytes,
// save, and read the file back. Real files come from the emulators (see
// tests/data/emulators/README.md); the others are built from their layouts.
#include "core/character_record.h"
#include "savefile/roster.h"
#include "savefile/save_image.h"
#include "tests/common/temp_dir.h"
#include "tests/savefile/capture_messenger.h"
#include "tests/savefile/session_fixture.h"
#include "tests/support/container_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tavrel {

namespace {

using namespace test_files;

constexpr GameMode kSf2 = GameMode::ShiningForce2;
constexpr GameMode kSf = GameMode::ShiningForce;

// A file that is absent leaves the stream failed and yields an empty vector. The state test checks
// for that.
Bytes RealFile(std::string_view name)
{
    std::ifstream in(std::string(TAVREL_EMULATOR_FILES) + "/" + std::string(name),
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The decoded content of a file, as the editor would load it.
Bytes Decoded(const Bytes &file)
{
    const Parsed<DecodedFile> decoded = DecodeFile(file);
    // A file that does not decode yields an empty vector instead of an error.
    return decoded ? decoded->image : Bytes{};
}

// A file opened in a folder of its own, its roster located as after Open.
class OpenedFile : public SessionFixture
{
public:
    OpenedFile(const Bytes &bytes, std::string_view name, GameMode mode)
    {
        dir_.Write(name, bytes);
        path_ = dir_.File(name);
        game = mode;
        EXPECT_TRUE(LoadImage(image, messenger, path_).ok());
        // When the container names a game, that game replaces the mode passed in. A battery file
        // opened in the other game's mode therefore still ends up in its own.
        if (const std::optional<GameMode> named = GameOf(image.container))
            game = *named;
        Locate("", false);
    }

    std::span<std::uint8_t> Record(int index)
    {
        // The optional span is dereferenced directly, so the index must fall inside the located
        // roster.
        return *RecordSpan(session.image, session.roster, session.game, index);
    }
    // Writes back to the same path the file was loaded from.
    FileResult Save() { return WriteImage(session.image, messenger, path_); }
    // Only the file name is needed, because the file sits in this object's own temporary folder.
    Bytes OnDisk() const { return dir_.Read(std::filesystem::path(path_).filename().string()); }

    CaptureMessenger messenger;

private:
    TempDir dir_;
    std::string path_;
};

struct StateCase
{
    std::string_view name;
    Bytes (*bytes)();
    std::string_view file_name;
    GameMode game;
    std::size_t roster; // in the image
    std::string_view hero;
};

// Real emulator files are read from disk, and the rest are built from TestRam by the test helpers.
// For those, the roster offset is a fixed lead-in plus kRamRoster.
const StateCase kStates[] = {
    {"BlastEm, Shining Force II", [] { return RealFile("blastem-sf2.state"); }, "slot_1.state",
     kSf2, 0x1F0FE, "BOWIE"},
    {"BlastEm, Shining Force", [] { return RealFile("blastem-sf1.state"); }, "slot_1.state", kSf,
     0x1A590, "Max"},
    {"BlastEm's GST, named for no table entry", [] { return RealFile("blastem-sf2.gs0"); },
     "quicksave.gst", kSf2, 0x10C78, "BOWIE"},
    {"Mednafen, gzip, Shining Force II", [] { return RealFile("mednafen-sf2.mc0"); }, "game.mc0",
     kSf2, 0x388F5, "BOWIE"},
    {"Mednafen, gzip, Shining Force", [] { return RealFile("mednafen-sf1.mc0"); }, "game.mc0", kSf,
     0x33D87, "Max"},
    {"Mednafen, plain", [] { return RealFile("mednafen-sf2-plain.mc0"); }, "game.mc0", kSf2,
     0x388F5, "BOWIE"},
    {"ares, Shining Force II", [] { return RealFile("ares-sf2.bs1"); }, "tavrel-sf2.bs1", kSf2,
     0x10AA7, "BOWIE"},
    {"ares, Shining Force", [] { return RealFile("ares-sf1.bs1"); }, "tavrel-sf1.bs1", kSf, 0xBF39,
     "Max"},
    {"Genesis Plus GX", [] { return GenesisPlusGxState(TestRam()); }, "game.gp0", kSf2,
     0x10 + kRamRoster, "BOWIE"},
    {"RetroArch, Genesis Plus GX, rzip",
     [] { return Rzip(Rastate(GenesisPlusGxState(TestRam()))); }, "game.state1", kSf2,
     0x20 + kRamRoster, "BOWIE"},
    {"MD.emu", [] { return MdEmuState(TestRam()); }, "game.00.gp", kSf2, 0x10 + kRamRoster,
     "BOWIE"},
    {"MD.emu, uncompressed", [] { return MdEmuState(TestRam(), false); }, "game.0A.gp", kSf2,
     0x10 + kRamRoster, "BOWIE"},
    {"ClownMDEmu", [] { return ClownMdEmuState(TestRam()); }, "game.state", kSf2, 8 + kRamRoster,
     "BOWIE"},
    {"PicoDrive, gzip", [] { return Gzip(PicoDriveState(PicoDriveChunks(TestRam()))); },
     "game.mds.gz", kSf2, 0x76 + kRamRoster, "BOWIE"},
};

TEST(FormatsSession, EveryStateOpensLocatedAndSavesBackIdentical)
{
    for (const StateCase &c : kStates) {
        SCOPED_TRACE(c.name);
        const Bytes original = c.bytes();
        // A missing real file reads as empty, so the case stops here with a clear message rather
        // than failing later.
        ASSERT_FALSE(original.empty()) << "missing test file";
        OpenedFile file(original, c.file_name, c.game);
        // The roster must be found without the offset table, at the listed offset in the decoded
        // image.
        ASSERT_EQ(file.session.roster.base, c.roster);
        EXPECT_EQ(ReadName(file.Record(0)), c.hero);
        EXPECT_TRUE(file.Save().ok());
        // An unedited round trip must give back the original file byte for byte, compressed
        // containers included.
        EXPECT_EQ(file.OnDisk(), original);
    }
}

TEST(FormatsSession, EditsReachOnlyTheirBytesOfTheDecodedFile)
{
    for (const StateCase &c : kStates) {
        SCOPED_TRACE(c.name);
        const Bytes original = c.bytes();
        OpenedFile file(original, c.file_name, c.game);
        ASSERT_TRUE(file.session.roster.Located());
        Session &session = file.session;
        WriteField(c.game, file.Record(1), Field::level, 42);      // one byte
        WriteField(c.game, file.Record(2), Field::hp_max, 0x1234); // two bytes
        // 0xABCDEF needs three bytes, so gold is the three-byte edit.
        ASSERT_TRUE(WriteGold(session.image, session.roster, 0xABCDEF));
        // Copied before Save, to compare with what reopening the written file gives.
        Bytes expected = session.image.bytes;
        ASSERT_TRUE(file.Save().ok());

        const Bytes written = file.OnDisk();
        // The written file must keep the compression its container was loaded with.
        EXPECT_EQ(DecodeFile(written)->container.compression, session.image.container.compression);
        OpenedFile again(written, c.file_name, c.game);
        EXPECT_EQ(again.session.image.bytes, expected);
        EXPECT_EQ(ReadField(c.game, again.Record(1), Field::level), 42u);
        EXPECT_EQ(ReadGold(again.session.image, again.session.roster), 0xABCDEFu);
        // Everything else of the decoded file is as it came.
        const Bytes before = Decoded(original), after = Decoded(written);
        ASSERT_EQ(before.size(), after.size());
        // Level, maximum HP and gold span six bytes at most. A new byte can equal the old one, so
        // fewer may differ, but at least four must.
        std::size_t changed = 0;
        for (std::size_t i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        EXPECT_LE(changed, 6u);
        EXPECT_GE(changed, 4u);
    }
}

Bytes DamagedGzip()
{
    // Flipping every bit of one byte in the middle corrupts the compressed stream.
    Bytes gzip = RealFile("mednafen-sf2.mc0");
    gzip[gzip.size() / 2] ^= 0xFF;
    return gzip;
}

Bytes AresCutInsideItsRam()
{
    Bytes state = RealFile("ares-sf2.bs1");
    // The state is cut to a length at which the loader must report that it ends inside the RAM.
    state.resize(0x22A7 + 0x8000);
    return state;
}

Bytes AresWithoutIts68000()
{
    Bytes state = RealFile("ares-sf2.bs1");
    // 2 is neither of the two values a stored bool may hold.
    state[0x2237 + 72] = 2; // the carry flag, one of the 68000's bools
    return state;
}

TEST(FormatsSession, ADamagedContainerIsNotOpened)
{
    struct Damaged
    {
        std::string_view name;
        Bytes (*bytes)();
        std::string_view file_name;
        std::string_view reason; // empty: zlib's words
    };
    const Damaged cases[] = {
        {"Mednafen, a byte of its gzip stream", DamagedGzip, "game.mc0", ""},
        {"ares, cut inside its RAM", AresCutInsideItsRam, "game.bs1",
         "ares: state ends inside its RAM"},
        {"ares, a 68000 flag that is no bool", AresWithoutIts68000, "game.bs1",
         "ares: no 68000 state after the cartridge's"},
    };
    for (const Damaged &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File(c.file_name);
        dir.Write(c.file_name, c.bytes());
        // The image starts as three known bytes at before.gs0, to show that a failed load leaves
        // the current file untouched.
        SaveImage image = LoadedImage({1, 2, 3}, "before.gs0");
        CaptureMessenger messenger;
        const FileResult loaded = LoadImage(image, messenger, path);
        EXPECT_FALSE(loaded.ok());
        EXPECT_FALSE(loaded.Reason().empty());
        // An empty reason only requires that some reason is given, since zlib's wording is not
        // pinned down here.
        if (!c.reason.empty()) {
            EXPECT_NE(loaded.Reason().find(c.reason), std::string::npos) << loaded.Reason();
        }
        ASSERT_EQ(messenger.shown.size(), 1u);
        EXPECT_TRUE(messenger.shown[0].text.starts_with("Error Opening '" + path + "': "));
        EXPECT_EQ(image.bytes, (Bytes{1, 2, 3}));
        EXPECT_TRUE(image.loaded) << "the file that was open stays current";
        EXPECT_EQ(image.path, "before.gs0");
    }
}

struct BatteryCase
{
    std::string_view name;
    Bytes (*bytes)();
    GameMode game;
    Bytes (*battery_ram)(const Bytes &file); // the file without its compression
};

// Used for files that have no compression to remove.
Bytes AsItIs(const Bytes &file)
{
    return file;
}

// The battery RAM of a real file in another emulator's layout.
Bytes SramSf2()
{
    return RealFile("blastem-sf2.sram");
}

Bytes SramSf()
{
    return OddBytes(RealFile("mednafen-sf1.sav"));
}

// The real battery files, one in RetroArch's rzip, and the battery RAM they
// hold laid out as the emulators and flash carts no Debian package holds
// store it.
const BatteryCase kBatteries[] = {
    {"BlastEm, packed, Shining Force II", [] { return RealFile("blastem-sf2.sram"); }, kSf2,
     AsItIs},
    {"BlastEm, packed, Shining Force", [] { return RealFile("blastem-sf1.sram"); }, kSf, AsItIs},
    {"Mednafen, address image, Shining Force II", [] { return RealFile("mednafen-sf2.sav"); }, kSf2,
     AsItIs},
    {"Mednafen, address image, Shining Force", [] { return RealFile("mednafen-sf1.sav"); }, kSf,
     AsItIs},
    {"ares, packed, Shining Force II", [] { return RealFile("ares-sf2.ram"); }, kSf2, AsItIs},
    {"ares, packed, Shining Force", [] { return RealFile("ares-sf1.ram"); }, kSf, AsItIs},
    {"RetroArch, rzip, Shining Force", [] { return Rzip(RealFile("mednafen-sf1.sav"), 4096); }, kSf,
     Unrzip},
    {"MiSTer, packed, 0xFF to 64 KiB", [] { return Padded(SramSf2(), 65536, 0xFF); }, kSf2, AsItIs},
    {"MiSTer, packed, 0 to 64 KiB", [] { return Padded(SramSf(), 65536, 0x00); }, kSf, AsItIs},
    {"Mega SD, BUP2", [] { return MegaSd(SramSf()); }, kSf, AsItIs},
    {"Mega EverDrive, 0 between", [] { return AddressImage(SramSf2(), 0x00, 0x5000); }, kSf2,
     AsItIs},
    {"MD.emu, 64 KiB", [] { return AddressImage(SramSf(), 0xFF, 65536); }, kSf, AsItIs},
    {"MD.emu, big-endian SRAM",
     [] { return AddressImage(SramSf2(), 0xFF, 65536, /*swapped=*/true); }, kSf2, AsItIs},
    {"ClownMDEmu core, 64 KiB", [] { return AddressImage(SramSf(), 0x00, 65536); }, kSf, AsItIs},
    {"OpenEmu, trimmed", [] { return Trimmed(AddressImage(SramSf2(), 0xFF), 0xFF); }, kSf2, AsItIs},
};

TEST(FormatsSession, ABatterySaveOpensInItsGameAndEditsReachOnlyTheLoadedSlot)
{
    for (const BatteryCase &c : kBatteries) {
        SCOPED_TRACE(c.name);
        const Bytes original = c.bytes();
        // Opened in the other game's mode: the file names its own.
        OpenedFile file(original, "game.srm", OtherGame(c.game));
        Session &session = file.session;
        ASSERT_EQ(session.game, c.game);
        // Copied before any edit, so the later checks compare against the slots as first loaded.
        const BatterySave battery = *session.image.container.battery;
        // A battery save opens on slot 1's roster.
        ASSERT_EQ(session.roster.base, SlotRosterImageOffset(c.game, 1));
        EXPECT_TRUE(file.Save().ok());
        EXPECT_EQ(file.OnDisk(), original);

        // Continue reaches the next slot the game would load.
        const Bytes slot1(session.image.bytes.begin(),
                          session.image.bytes.begin() + BatterySlotSize(c.game));
        // Continue is given the hero's name from the current roster and moves to the second usable
        // slot.
        file.Continue(ReadName(file.Record(0)));
        const int second = UsableSlots(battery).at(1);
        ASSERT_EQ(session.roster.base, SlotRosterImageOffset(c.game, second));
        WriteField(c.game, file.Record(0), Field::level, 33);
        WriteField(c.game, file.Record(3), Field::hp_max, 0x0123);
        ASSERT_TRUE(WriteGold(session.image, session.roster, 54321));
        ASSERT_TRUE(file.Save().ok());

        // The game keeps every slot it kept before, with the edits in place.
        const Bytes written = file.OnDisk();
        // Comparing battery RAM with any rzip removed keeps the check independent of what the
        // compressor outputs.
        EXPECT_EQ(SlotsKeptAtPowerOn(c.game, battery.layout, c.battery_ram(written)),
                  SlotsKeptAtPowerOn(c.game, battery.layout, c.battery_ram(original)));
        EXPECT_EQ(c.battery_ram(written).size(), c.battery_ram(original).size());
        OpenedFile again(written, "game.srm", c.game);
        EXPECT_EQ(again.session.image.bytes, session.image.bytes);
        // Slot 1 fills the first BatterySlotSize bytes of the image and must come back unchanged.
        EXPECT_TRUE(std::equal(slot1.begin(), slot1.end(), again.session.image.bytes.begin()));
        EXPECT_EQ(UsableSlots(*again.session.image.container.battery), UsableSlots(battery));
    }
}

// A file the game would wipe at power-on opens, but is never written.
TEST(FormatsSession, ABatterySaveTheGameWouldWipeIsNotSaved)
{
    Bytes damaged = RealFile("mednafen-sf2.sav");
    damaged[0x2011 + 2 * 3] ^= 0x20; // one letter of the check text
    // The damaged file still loads, because only writing it is refused.
    OpenedFile file(damaged, "game.srm", kSf2);
    ASSERT_TRUE(file.session.image.loaded);
    // Save fails with one message that contains the failure reason, and the file on disk keeps its
    // damaged bytes.
    const FileResult saved = file.Save();
    EXPECT_FALSE(saved.ok());
    ASSERT_EQ(file.messenger.shown.size(), 1u);
    EXPECT_NE(file.messenger.shown[0].text.find(saved.Reason()), std::string::npos);
    EXPECT_FALSE(saved.Reason().empty());
    EXPECT_EQ(file.OnDisk(), damaged);
}

} // namespace

} // namespace tavrel
