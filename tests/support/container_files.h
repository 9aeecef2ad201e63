#pragma once

// Save state files of every container the editor reads, built here from the
// emulators' byte layouts and compressed with zlib directly, so the decoders
// are checked against the layouts and zlib rather than against themselves.

#include "tests/support/test_images.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

namespace test_files {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kRamBytes = 0x10000;
inline constexpr std::size_t kRamRoster = 0xE800; // Shining Force II
inline constexpr std::size_t kRamGold = kRamRoster + 3584;

void Put(Bytes &out, std::string_view text);

void Put(Bytes &out, const Bytes &bytes);

// Bytes standing for other chips' state: never zero, different per seed.
Bytes Filler(std::size_t size, std::uint8_t seed);

// The RAM in the 68000's order. Neighbouring bytes differ outside the names,
// so a swapped word never reads the same; the Shining Force II roster stands
// at 0xE800 with its gold after it.
Bytes TestRam();

Bytes SwapWords(Bytes bytes);

// Gens: "GST" 0x40 0xE0, the RAM at 0x2478, 0x22478 bytes in all.
Bytes GensState(const Bytes &ram);

// KGen: "KSS" 1, the RAM at 0x2098.
Bytes KGenState(const Bytes &ram);

// Genesis Plus GX: the 16-byte version, the RAM word-swapped, the rest.
Bytes GenesisPlusGxState(const Bytes &ram, std::size_t rest = 0x2000);

// MD.emu: a signed little-endian u32 length, then a zlib stream (level 9)
// of that many bytes, or, negative, the state as it is; the state is
// "GENPLUS-GX 1.5.3", the RAM word-swapped, the rest.
Bytes MdEmuState(const Bytes &ram, bool compressed = true);

// Any state in MD.emu's file.
Bytes MdEmuFile(const Bytes &state, bool compressed);

// The state inside an MD.emu file, inflated by zlib alone.
Bytes MdEmuContent(const Bytes &file);

// ClownMDEmu's frontend: "CMDEFSS" 0, then its state, the RAM first in
// little-endian words.
Bytes ClownMdEmuState(const Bytes &ram, std::size_t rest = 0x4000);

// ares: "BST1", the synchronised flag, a 16-byte version and a 512-byte
// description; the cartridge's thread and its board's state; the bus (u32);
// the 68000's registers (88 bytes) and thread; the RAM in little-endian words;
// the rest. A thread is its rate, Second / rate and its clock (u64 each),
// followed by a 128 KiB stack and a flag when the state is not synchronised.
struct AresLayout
{
    std::size_t board = 8198; // a linear board: 8 KiB of odd-byte RAM, 6 flags
    bool synchronised = true;
    std::uint64_t cpu_rate = 7670455; // NTSC
};

Bytes AresState(const Bytes &ram, const AresLayout &layout = {});

// BlastEm: sections of a big-endian u16 id and u32 size; the RAM (id 10) is
// one byte 64 and the RAM in natural order.
struct Section
{
    std::uint16_t id;
    Bytes payload;
};

Section BlastEmRam(const Bytes &ram);

std::vector<Section> BlastEmSections(const Bytes &ram);

// With the ident as the emulator writes it; without it, and with the zero
// padding of its fixed buffer, as the libretro core hands it to RetroArch.
Bytes BlastEmState(const std::vector<Section> &sections, bool ident = true,
                   std::size_t padding = 0);

// PicoDrive: "PicoSEXT", a u32 version, chunks of a u8 id, a little-endian
// u32 length and the data; chunk 2 is the RAM, word-swapped. An id and length
// of 0 end the chunks; the libretro core's buffer is zero-padded after it.
struct Chunk
{
    std::uint8_t id;
    Bytes data;
};

std::vector<Chunk> PicoDriveChunks(const Bytes &ram);

Bytes PicoDriveState(const std::vector<Chunk> &chunks, bool end_marker = true,
                     std::size_t padding = 0);

// Mednafen: a 32-byte header, the preview (3 bytes a pixel), sections of a
// zero-padded 32-byte name and a little-endian u32 size holding entries of a
// u8 name length, the name, a little-endian u32 size and the data.
struct Entry
{
    std::string name;
    Bytes data;
};

struct MednafenSection
{
    std::string name;
    std::vector<Entry> entries;
};

std::vector<MednafenSection> MednafenSections(const Bytes &ram);

Bytes MednafenState(const std::vector<MednafenSection> &sections, std::uint32_t width = 0,
                    std::uint32_t height = 0);

// RetroArch's RASTATE: "RASTATE" 1, blocks of a 4-character id, a
// little-endian u32 length and the data zero-padded to a multiple of 8, and
// "END " last.
struct Block
{
    std::string id;
    Bytes data;
};

Bytes Rastate(const std::vector<Block> &blocks, bool end = true);

Bytes Rastate(const Bytes &core_state);

// RetroArch's rzip: "#RZIPv" 1 "#", chunk size, total size, then per chunk
// its length and a zlib stream (RetroArch's level is 6).
Bytes Rzip(const Bytes &content, std::uint32_t chunk_size = 131072, int level = 6);

// Where each chunk of an rzip file starts (its length field), and then where
// the last one ends.
std::vector<std::size_t> RzipChunkStarts(const Bytes &file);

// The content of an rzip file, each chunk inflated by zlib alone.
Bytes Unrzip(const Bytes &file);

// Battery saves in each emulator's layout, from the 8 KiB battery RAM on the
// odd addresses $200001-$203FFF (BlastEm's save.sram as it is).
inline constexpr std::size_t kBatteryRamBytes = 8192;

// The odd bytes of an address image: the 8 KiB battery RAM.
Bytes OddBytes(const Bytes &address_image);

// file[k] = address $200000 + k, data on odd k and filler between, `size`
// bytes; swapped, every byte pair is reversed (MD.emu's "big-endian SRAM").
Bytes AddressImage(const Bytes &battery_ram, std::uint8_t filler, std::size_t size = 16384,
                   bool swapped = false);

// Without its trailing filler bytes (Genesis Plus GX, OpenEmu, PicoDrive).
Bytes Trimmed(Bytes file, std::uint8_t filler);

// Padded to size with padding (the MiSTer core's 64 KiB .sav).
Bytes Padded(Bytes file, std::size_t size, std::uint8_t padding);

// The Mega SD's new style: "BUP2", the battery RAM, 0xFF up to 32 KiB.
Bytes MegaSd(const Bytes &battery_ram);

struct GzipHeader
{
    std::string name{};    // empty: no name field
    std::string comment{}; // empty: no comment field
    Bytes extra{};         // empty: no extra field
    std::uint32_t mtime = 0;
    int os = 3;
    bool header_crc = false;
    int level = 9; // PicoDrive's
};

// One gzip member written by zlib with these header fields.
Bytes Gzip(const Bytes &content, const GzipHeader &header = {});

// The data of a whole gzip file, inflated by zlib alone.
Bytes Gunzip(const Bytes &file);

} // namespace test_files

} // namespace tavrel
