#pragma once

// Save state files of every container the editor reads, built here from the
// emulators' byte layouts and compressed with zlib directly, so the decoders
// are checked against the layouts and zlib rather than against themselves.

#include "tests/support/test_images.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace test_files {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kRamBytes = 0x10000;
inline constexpr std::size_t kRamRoster = 0xE800; // Shining Force II
inline constexpr std::size_t kRamGold = kRamRoster + 3584;

inline void PutLe(Bytes &out, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutBe(Bytes &out, std::uint64_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void Put(Bytes &out, std::string_view text)
{
    for (const char c : text) // not insert: GCC 12 at -O3 misreads it after an empty vector
        out.push_back(static_cast<std::uint8_t>(c));
}

inline void Put(Bytes &out, const Bytes &bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Bytes standing for other chips' state: never zero, different per seed.
inline Bytes Filler(std::size_t size, std::uint8_t seed)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 13 + seed * 29) % 255 + 1);
    return bytes;
}

// The RAM in the 68000's order. Neighbouring bytes differ outside the names,
// so a swapped word never reads the same; the Shining Force II roster stands
// at 0xE800 with its gold after it.
inline Bytes TestRam()
{
    Bytes ram(kRamBytes);
    for (std::size_t i = 0; i < ram.size(); ++i)
        ram[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    constexpr std::string_view kNames[] = {"BOWIE", "SARAH", "CHESTER", "JAHA", "KAZIN", "SLADE"};
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        PutName(ram, kRamRoster + 56 * i, kNames[i]);
    PutBe32(ram, kRamGold, 123456);
    return ram;
}

inline Bytes SwapWords(Bytes bytes)
{
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// Gens: "GST" 0x40 0xE0, the RAM at 0x2478, 0x22478 bytes in all.
inline Bytes GensState(const Bytes &ram)
{
    Bytes file = Filler(0x22478, 1);
    Bytes header;
    Put(header, "GST\x40\xE0");
    std::copy(header.begin(), header.end(), file.begin());
    std::copy(ram.begin(), ram.end(), file.begin() + 0x2478);
    return file;
}

// KGen: "KSS" 1, the RAM at 0x2098.
inline Bytes KGenState(const Bytes &ram)
{
    Bytes file;
    Put(file, std::string_view("KSS\x01", 4));
    Put(file, Filler(0x2098 - 4, 2));
    Put(file, ram);
    Put(file, Filler(0x1000, 3));
    return file;
}

// Genesis Plus GX: the 16-byte version, the RAM word-swapped, the rest.
inline Bytes GenesisPlusGxState(const Bytes &ram, std::size_t rest = 0x2000)
{
    Bytes file;
    Put(file, "GENPLUS-GX 1.7.6");
    Put(file, SwapWords(ram));
    Put(file, Filler(rest, 4));
    return file;
}

// BlastEm: sections of a big-endian u16 id and u32 size; the RAM (id 10) is
// one byte 64 and the RAM in natural order.
struct Section
{
    std::uint16_t id;
    Bytes payload;
};

inline Section BlastEmRam(const Bytes &ram)
{
    Bytes payload{64};
    Put(payload, ram);
    return {10, payload};
}

inline std::vector<Section> BlastEmSections(const Bytes &ram)
{
    Bytes sound_ram{8};
    Put(sound_ram, Filler(8192, 5));
    return {{1, Filler(0x50, 6)},  {2, Filler(0x40, 7)},  {3, Filler(0x300, 8)},
            {4, Filler(0x200, 9)}, {5, Filler(0x20, 10)}, {6, Filler(4, 11)},
            {7, Filler(8, 12)},    {8, Filler(8, 13)},    {9, Filler(8, 14)},
            BlastEmRam(ram),       {11, sound_ram}};
}

// With the ident as the emulator writes it; without it, and with the zero
// padding of its fixed buffer, as the libretro core hands it to RetroArch.
inline Bytes BlastEmState(const std::vector<Section> &sections, bool ident = true,
                          std::size_t padding = 0)
{
    Bytes file;
    if (ident)
        Put(file, std::string_view("BLSTSZ\x01\x07", 8));
    for (const Section &section : sections) {
        PutBe(file, section.id, 2);
        PutBe(file, section.payload.size(), 4);
        Put(file, section.payload);
    }
    file.resize(file.size() + padding, 0);
    return file;
}

// PicoDrive: "PicoSEXT", a u32 version, chunks of a u8 id, a little-endian
// u32 length and the data; chunk 2 is the RAM, word-swapped. An id and length
// of 0 end the chunks; the libretro core's buffer is zero-padded after it.
struct Chunk
{
    std::uint8_t id;
    Bytes data;
};

inline std::vector<Chunk> PicoDriveChunks(const Bytes &ram)
{
    return {{1, Filler(0x60, 15)}, {2, SwapWords(ram)},     {6, Filler(0x80, 16)},
            {24, Filler(3, 17)},   {11, Filler(0x204, 18)}, {3, Filler(0x1000, 19)},
            {7, Filler(0x40, 20)}, {8, Filler(0x30, 21)},   {9, Filler(0x60, 22)},
            {10, Filler(0x70, 23)}};
}

inline Bytes PicoDriveState(const std::vector<Chunk> &chunks, bool end_marker = true,
                            std::size_t padding = 0)
{
    Bytes file;
    Put(file, "PicoSEXT");
    PutLe(file, 0x0191, 4);
    for (const Chunk &chunk : chunks) {
        file.push_back(chunk.id);
        PutLe(file, chunk.data.size(), 4);
        Put(file, chunk.data);
    }
    if (end_marker)
        file.resize(file.size() + 5, 0);
    file.resize(file.size() + padding, 0);
    return file;
}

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

inline std::vector<MednafenSection> MednafenSections(const Bytes &ram)
{
    return {{"M68K", {{"regs", Filler(72, 24)}, {"halted", Filler(1, 25)}}},
            {"MAIN", {{"z80_bus", Filler(4, 26)}, {"work_ram", ram}, {"zram", Filler(8192, 27)}}},
            {"VDP", {{"vram", Filler(0x1000, 28)}, {"cram", Filler(0x80, 29)}}}};
}

inline Bytes MednafenState(const std::vector<MednafenSection> &sections, std::uint32_t width = 0,
                           std::uint32_t height = 0)
{
    Bytes file;
    Put(file, "MDFNSVST");
    PutLe(file, 1700000000, 8);
    PutLe(file, 0x00102900, 4);
    PutLe(file, 0, 4); // the total length, set below
    PutLe(file, width, 4);
    PutLe(file, height, 4);
    Put(file, Filler(std::size_t{width} * height * 3, 30));
    for (const MednafenSection &section : sections) {
        Bytes payload;
        for (const Entry &entry : section.entries) {
            payload.push_back(static_cast<std::uint8_t>(entry.name.size()));
            Put(payload, entry.name);
            PutLe(payload, entry.data.size(), 4);
            Put(payload, entry.data);
        }
        Bytes name(32, 0);
        std::copy(section.name.begin(), section.name.end(), name.begin());
        Put(file, name);
        PutLe(file, payload.size(), 4);
        Put(file, payload);
    }
    for (int i = 0; i < 4; ++i)
        file[20 + i] = static_cast<std::uint8_t>(file.size() >> (8 * i));
    return file;
}

// RetroArch's RASTATE: "RASTATE" 1, blocks of a 4-character id, a
// little-endian u32 length and the data zero-padded to a multiple of 8, and
// "END " last.
struct Block
{
    std::string id;
    Bytes data;
};

inline Bytes Rastate(const std::vector<Block> &blocks, bool end = true)
{
    Bytes file;
    Put(file, std::string_view("RASTATE\x01", 8));
    for (const Block &block : blocks) {
        Put(file, block.id);
        PutLe(file, block.data.size(), 4);
        Put(file, block.data);
        file.resize(file.size() + (8 - block.data.size() % 8) % 8, 0);
    }
    if (end) {
        Put(file, "END ");
        PutLe(file, 0, 4);
    }
    return file;
}

inline Bytes Rastate(const Bytes &core_state)
{
    return Rastate({{"MEM ", core_state}});
}

// RetroArch's rzip: "#RZIPv" 1 "#", chunk size, total size, then per chunk
// its length and a zlib stream (RetroArch's level is 6).
inline Bytes Rzip(const Bytes &content, std::uint32_t chunk_size = 131072, int level = 6)
{
    Bytes file;
    Put(file, std::string_view("#RZIPv\x01#", 8));
    PutLe(file, chunk_size, 4);
    PutLe(file, content.size(), 8);
    for (std::size_t begin = 0; begin < content.size(); begin += chunk_size) {
        const std::size_t length = std::min<std::size_t>(chunk_size, content.size() - begin);
        uLongf packed_size = compressBound(length);
        Bytes packed(packed_size);
        compress2(packed.data(), &packed_size, content.data() + begin, length, level);
        PutLe(file, packed_size, 4);
        file.insert(file.end(), packed.begin(), packed.begin() + packed_size);
    }
    return file;
}

// Where each chunk of an rzip file starts (its length field), and then where
// the last one ends.
inline std::vector<std::size_t> RzipChunkStarts(const Bytes &file)
{
    std::vector<std::size_t> starts;
    std::size_t pos = 20;
    for (; pos + 4 <= file.size();
         pos += 4 + (file[pos] | file[pos + 1] << 8 | file[pos + 2] << 16 |
                     std::size_t{file[pos + 3]} << 24))
        starts.push_back(pos);
    starts.push_back(std::min(pos, file.size()));
    return starts;
}

// The content of an rzip file, each chunk inflated by zlib alone.
inline Bytes Unrzip(const Bytes &file)
{
    const std::uint32_t chunk_size =
        file[8] | file[9] << 8 | file[10] << 16 | static_cast<std::uint32_t>(file[11]) << 24;
    const std::vector<std::size_t> starts = RzipChunkStarts(file);
    Bytes content;
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        Bytes chunk(chunk_size);
        uLongf size = chunk_size;
        uncompress(chunk.data(), &size, file.data() + starts[k] + 4,
                   static_cast<uLong>(starts[k + 1] - starts[k] - 4));
        content.insert(content.end(), chunk.begin(), chunk.begin() + size);
    }
    return content;
}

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
inline Bytes Gzip(const Bytes &content, const GzipHeader &header = {})
{
    z_stream stream{};
    deflateInit2(&stream, header.level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes name(header.name.begin(), header.name.end());
    Bytes comment(header.comment.begin(), header.comment.end());
    Bytes extra = header.extra;
    name.push_back(0);
    comment.push_back(0);
    gz_header fields{};
    fields.time = header.mtime;
    fields.os = header.os;
    fields.extra = extra.empty() ? Z_NULL : extra.data();
    fields.extra_len = static_cast<uInt>(extra.size());
    fields.name = header.name.empty() ? Z_NULL : name.data();
    fields.comment = header.comment.empty() ? Z_NULL : comment.data();
    fields.hcrc = header.header_crc;
    deflateSetHeader(&stream, &fields);
    Bytes file(deflateBound(&stream, content.size()) + 64 + name.size() + comment.size() +
               extra.size());
    stream.next_in = const_cast<Bytef *>(content.data());
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = file.data();
    stream.avail_out = static_cast<uInt>(file.size());
    deflate(&stream, Z_FINISH);
    file.resize(stream.total_out);
    deflateEnd(&stream);
    return file;
}

// The data of a whole gzip file, inflated by zlib alone.
inline Bytes Gunzip(const Bytes &file)
{
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    std::size_t size = 0; // the trailer's length
    for (int i = 0; i < 4; ++i)
        size |= std::size_t{file[file.size() - 4 + i]} << (8 * i);
    Bytes data(size + 1);
    stream.next_in = const_cast<Bytef *>(file.data());
    stream.avail_in = static_cast<uInt>(file.size());
    stream.next_out = data.data();
    stream.avail_out = static_cast<uInt>(data.size());
    const bool done = inflate(&stream, Z_FINISH) == Z_STREAM_END;
    data.resize(done ? stream.total_out : 0);
    inflateEnd(&stream);
    return data;
}

} // namespace test_files
