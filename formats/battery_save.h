#pragma once

#include "core/game_mode.h"
#include "formats/parsed.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// Battery saves: the cartridge's save RAM as emulators store it. Both games
// keep 8 KiB of it on the odd cartridge addresses $200001, $200003 ... $203FFF.
//
//   Shining Force II                      Shining Force
//   $2000B1  slot 1 (4016 bytes)          $200201  "YASUHIROHIROKOinSERA "
//   $202011  "Taguchi New Supra"          $20022B  8-bit sum of the text
//   $202035  flags: bit 0 slot 1,         $20022D  flags: bits 1-3 slots 1-3
//            bit 1 slot 2                 $20022F  copy of the flags
//   $202037  checksum of slot 1           $200231  slot 1 (2230 bytes), checksum
//   $202039  checksum of slot 2           $201429  slot 2    on the odd address
//   $20203B  slot 2 (4016 bytes)          $202621  slot 3    after its data
//
// Byte i of a slot is at slot address + 2i. A slot is a copy of the game's
// work RAM from the roster on (Shining Force II) or from 0x92 bytes before it
// (Shining Force); its checksum is the 8-bit sum of its bytes. At power-on the
// game erases every slot when the text (or, in Shining Force, the text's sum
// or the agreement of the two flag bytes) is wrong, and treats a slot whose
// checksum fails as empty.
//
// The image the editor works on is the slots one after the other in their RAM
// layout: slot n (from 1) at (n - 1) * BatterySlotSize(game). Only slots in use
// with a good checksum are filled; the others are zeros, so neither the roster
// placement nor a name search lands there, and nothing written there reaches
// the file.

// How an emulator lays the battery RAM out in its file. Any layout may be
// followed by padding up to kMaxBatterySaveSize, which is kept as it came.
enum class BatteryLayout {
    // file[k] holds address $200000 + k: the data on odd k, 0xFF on even k
    // (Genesis Plus GX, RetroArch, Gens, Mednafen, MD.emu, OpenEmu). Usually
    // 16384 bytes, 65536 in MD.emu; Genesis Plus GX and OpenEmu leave out the
    // trailing 0xFF bytes.
    AddressImageFF,
    // The same with 0 on even k (PicoDrive, Mega EverDrive, ClownMDEmu's
    // libretro core), trailing zero bytes perhaps left out.
    AddressImageZero,
    // An address image with the two bytes of every pair swapped, so the data
    // sits on even k: MD.emu's "big-endian SRAM".
    SwappedAddressImageFF,
    SwappedAddressImageZero,
    // file[k] holds address $200001 + 2k: 8192 bytes (BlastEm, ares), padded
    // to 64 KiB with 0xFF or 0 by the MiSTer core.
    Packed,
    // "BUP2", then the packed bytes, padded to 32 KiB with 0xFF (Mega SD).
    MegaSd,
};

std::string_view BatteryLayoutName(BatteryLayout layout);

struct BatterySlot
{
    std::uint32_t address; // cartridge address of the slot's first byte
    bool in_use;           // its flag bit is set
    bool checksum_ok;      // the stored checksum matches its bytes

    // The game loads this slot at "Continue" (given a writable file).
    bool Usable() const { return in_use && checksum_ok; }
};

struct BatterySave
{
    GameMode game;
    BatteryLayout layout;
    std::size_t file_size;
    std::vector<BatterySlot> slots; // slot 1 first
    // Set when the game would erase every slot at power-on; the text tells the
    // user why the file is never written. Its slots still decode, so the
    // party can be looked at.
    std::optional<std::string> unwritable;
};

// The longest battery save: the 64 KiB cartridge window $200000-$20FFFF.
inline constexpr std::size_t kMaxBatterySaveSize = 65536;

// A file is a battery save of a game when its length fits a layout and that
// game's check text stands at its place in that layout:
// - exactly: a packed file of 8192 bytes or more (after "BUP2" for the Mega
//   SD), or an address image, straight or swapped, of any length; none longer
//   than kMaxBatterySaveSize. The filler between the bytes is 0 when all of
//   them are 0, else 0xFF.
// - damaged, but more than half of its characters in place: only when the
//   layout is certain without the text (a packed file whose padding is one
//   byte value throughout, a Mega SD file, or an address image whose filler
//   bytes all hold the same value). Such a file is unwritable.
// Anything else, save states included, is not a battery save.
std::optional<BatterySave> RecogniseBatterySave(std::span<const std::uint8_t> file);

// For bytes of no known layout: why they must never be written when they hold
// either game's check text anywhere, packed or one byte in two. They are then
// a battery save (or a copy of one) whose slot checksums an edit would leave
// stale, so that the game treats the slot as empty.
std::optional<std::string> BatteryTextRefusal(std::span<const std::uint8_t> bytes);

constexpr int BatterySlotCount(GameMode game)
{
    return game == GameMode::ShiningForce ? 3 : 2;
}

constexpr std::size_t BatterySlotSize(GameMode game)
{
    return game == GameMode::ShiningForce ? 2230 : 4016;
}

// Where the roster (record 0) starts inside a slot. Shining Force's gold long
// is 4 bytes before it, so the game profile's gold offset applies unchanged.
constexpr std::size_t SlotRosterOffset(GameMode game)
{
    return game == GameMode::ShiningForce ? 0x92 : 0;
}

// The image offset of the roster of slot `number` (from 1).
constexpr std::size_t SlotRosterImageOffset(GameMode game, int number)
{
    return static_cast<std::size_t>(number - 1) * BatterySlotSize(game) + SlotRosterOffset(game);
}

// The slot number (from 1) whose bytes hold this image offset.
std::optional<int> SlotNumberAt(GameMode game, std::size_t image_offset);

// The numbers (from 1) of the slots in use with a good checksum.
std::vector<int> UsableSlots(const BatterySave &save);

// The roster of the first usable slot: where the roster is placed on opening.
std::optional<std::size_t> FirstSlotRoster(const BatterySave &save);
// The roster of the first usable slot after the one holding image_offset.
std::optional<std::size_t> NextSlotRoster(const BatterySave &save, std::size_t image_offset);

// All slots one after the other, BatterySlotCount * BatterySlotSize bytes;
// slots that are not usable are zeros. Bytes past the end of a shortened
// address image read as its filler.
std::vector<std::uint8_t> DecodeBatterySlots(const BatterySave &save,
                                             std::span<const std::uint8_t> file);

// The file with the image's slots put back. Only usable slots whose bytes
// changed are written, each with its checksum recomputed; the text, its sum,
// the flags and every other byte stay as they were, so an unchanged image
// gives the file back byte for byte. A shortened address image keeps its
// length unless a written byte that differs from the filler lies past its
// end; then it grows, with filler, just far enough to hold it, as the
// emulator itself would have written it.
// A problem when the save is unwritable (its reason), or the file or image
// does not match it.
Parsed<std::vector<std::uint8_t>> EncodeBatterySlots(const BatterySave &save,
                                                     std::span<const std::uint8_t> file,
                                                     std::span<const std::uint8_t> image);

// The game's checksum of a slot: the sum of its bytes, mod 256.
std::uint8_t SlotChecksum(std::span<const std::uint8_t> slot);

// What the game keeps at power-on, slot 1 first: a slot survives when the
// text, its sum and the flags are sound, its flag is set and its checksum
// holds.
std::vector<bool> SlotsKeptAtPowerOn(GameMode game, BatteryLayout layout,
                                     std::span<const std::uint8_t> file);

} // namespace tavrel
