/*
 * Builds synthetic save-state and battery-save files in many container layouts for tests, plus
 * helpers that unpack a few of them again with zlib. TestRam gives recognisable work RAM, and each
 * State builder lays it out in a particular layout, often byte-swapped in pairs by SwapWords,
 * between blocks of Filler. The section and chunk builders return editable lists that the matching
 * State function serialises, so tests can drop, reorder or pad parts. Rzip, Gzip and MdEmuFile
 * wrap any content, and Unrzip, Gunzip and MdEmuContent undo them.
 */
#include "tests/support/container_files.h"

#include "core/byte_codec.h"

#include <zlib.h>

#include <algorithm>

namespace tavrel {

namespace test_files {

// Appends each character as one byte; a plain literal converted to string_view stops at its first
// zero byte, so callers that need a zero pass an explicit length.
void Put(Bytes &out, std::string_view text)
{
    for (const char c : text) // not insert: GCC 12 at -O3 misreads it after an empty vector
        out.push_back(static_cast<std::uint8_t>(c));
}

void Put(Bytes &out, const Bytes &bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Every byte is (i * 13 + seed * 29) % 255 + 1, so it lies in 1..255 and is never zero; for
// example i = 0, seed = 1 gives 30. Different seeds shift the pattern, so blocks from different
// calls differ.
Bytes Filler(std::size_t size, std::uint8_t seed)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 13 + seed * 29) % 255 + 1);
    return bytes;
}

Bytes TestRam()
{
    Bytes ram(kRamBytes);
    for (std::size_t i = 0; i < ram.size(); ++i)
        ram[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    constexpr std::string_view kNames[] = {"BOWIE", "SARAH", "CHESTER", "JAHA", "KAZIN", "SLADE"};
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        PutName(ram, kRamRoster + 56 * i, kNames[i]);
    // The gold value 123456 is stored big-endian in the four bytes at kRamGold.
    WriteBe32(std::span(ram).subspan(kRamGold).first<4>(), 123456);
    return ram;
}

Bytes SwapWords(Bytes bytes)
{
    // Swaps each pair of bytes; with an odd size the last byte stays, so {1, 2, 3} becomes {2, 1,
    // 3}.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

Bytes GensState(const Bytes &ram)
{
    Bytes file = Filler(0x22478, 1);
    Bytes header;
    Put(header, "GST\x40\xE0");
    std::copy(header.begin(), header.end(), file.begin());
    // The file is 0x22478 bytes, so RAM at 0x2478 fits only if it is at most 0x20000 bytes.
    std::copy(ram.begin(), ram.end(), file.begin() + 0x2478);
    return file;
}

Bytes KGenState(const Bytes &ram)
{
    Bytes file;
    Put(file, std::string_view("KSS\x01", 4));
    // The 4 magic bytes plus this filler make 0x2098 bytes, so the RAM starts at offset 0x2098.
    Put(file, Filler(0x2098 - 4, 2));
    Put(file, ram);
    Put(file, Filler(0x1000, 3));
    return file;
}

Bytes GenesisPlusGxState(const Bytes &ram, std::size_t rest)
{
    Bytes file;
    Put(file, "GENPLUS-GX 1.7.6");
    Put(file, SwapWords(ram));
    Put(file, Filler(rest, 4));
    return file;
}

Bytes OddBytes(const Bytes &address_image)
{
    Bytes ram(kBatteryRamBytes, 0xFF);
    // Takes the byte at each odd offset; battery bytes past the image's end stay 0xFF, so {a0, b0,
    // a1, b1} gives {b0, b1, 0xFF, ...}.
    for (std::size_t b = 0; b < ram.size() && 2 * b + 1 < address_image.size(); ++b)
        ram[b] = address_image[2 * b + 1];
    return ram;
}

Bytes AddressImage(const Bytes &battery_ram, std::uint8_t filler, std::size_t size, bool swapped)
{
    Bytes file(size, filler);
    // The reverse of OddBytes: battery byte b goes to offset 2b + 1, or to 2b when swapped, and
    // every other byte keeps the filler.
    const std::size_t odd = swapped ? 0 : 1;
    for (std::size_t b = 0; b < battery_ram.size() && 2 * b + 1 < size; ++b)
        file[2 * b + odd] = battery_ram[b];
    return file;
}

Bytes Trimmed(Bytes file, std::uint8_t filler)
{
    // A file made only of filler trims to empty.
    while (!file.empty() && file.back() == filler)
        file.pop_back();
    return file;
}

Bytes Padded(Bytes file, std::size_t size, std::uint8_t padding)
{
    // resize also truncates a file longer than size.
    file.resize(size, padding);
    return file;
}

Bytes MegaSd(const Bytes &battery_ram)
{
    Bytes file;
    Put(file, "BUP2");
    Put(file, battery_ram);
    return Padded(std::move(file), 32768, 0xFF);
}

Bytes MdEmuState(const Bytes &ram, bool compressed)
{
    Bytes state;
    Put(state, "GENPLUS-GX 1.5.3");
    Put(state, SwapWords(ram));
    Put(state, Filler(0x3000, 9));
    return MdEmuFile(state, compressed);
}

Bytes MdEmuFile(const Bytes &state, bool compressed)
{
    uLongf packed_size = compressBound(state.size());
    Bytes packed(packed_size);
    compress2(packed.data(), &packed_size, state.data(), state.size(), 9);
    packed.resize(packed_size);
    const Bytes &rest = compressed ? packed : state;
    const auto length = static_cast<std::int32_t>(rest.size());
    Bytes file(4 + rest.size());
    // The prefix is the packed length when compressed and the negated raw length when stored; a
    // stored 100-byte state gets -100, which is 0xFFFFFF9C. MdEmuContent reads this sign back.
    WriteLe32(std::span(file).first<4>(),
              static_cast<std::uint32_t>(compressed ? length : -length));
    std::ranges::copy(rest, file.begin() + 4);
    return file;
}

Bytes ClownMdEmuState(const Bytes &ram, std::size_t rest)
{
    Bytes file;
    // The explicit length of 8 keeps the trailing zero byte, which a plain literal would drop.
    Put(file, std::string_view("CMDEFSS\0", 8));
    Put(file, SwapWords(ram));
    Put(file, Filler(rest, 10));
    return file;
}

namespace {

void PutLe(Bytes &out, std::uint64_t value, std::size_t size)
{
    // Least significant byte first; bits above size bytes are dropped.
    for (std::size_t i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutAresThread(Bytes &out, std::uint64_t rate, const AresLayout &layout)
{
    // kSecond is 2^63 - 1, so a rate of 1 stores kSecond itself; rate must not be zero because it
    // divides.
    constexpr std::uint64_t kSecond = ~std::uint64_t{0} >> 1;
    PutLe(out, rate, 8);
    PutLe(out, kSecond / rate, 8);
    PutLe(out, 0x1234'5678'9ABC, 8);
    if (!layout.synchronised)
        Put(out, Filler(16384 * 8 + 1, 12));
}

} // namespace

Bytes AresState(const Bytes &ram, const AresLayout &layout)
{
    Bytes file;
    Put(file, "BST1");
    file.push_back(layout.synchronised ? 1 : 0);
    Bytes version(16 + 512);
    // The 528-byte version field holds the characters '1', '2', '5' followed by zeros.
    version[0] = '1', version[1] = '2', version[2] = '5';
    Put(file, version);
    PutAresThread(file, 1, layout);
    Put(file, Filler(layout.board, 13));
    PutLe(file, 0, 4); // the bus
    Bytes registers = Filler(88, 14);
    // Bytes 72 through 87 are zeroed before the mask is set at 77.
    std::fill(registers.begin() + 72, registers.end(), 0); // flags, irc, ir, ird, stop, reset
    registers[72 + 5] = 7;                                 // the interrupt mask
    Put(file, registers);
    PutAresThread(file, layout.cpu_rate, layout);
    Put(file, SwapWords(ram));
    Put(file, Filler(0x2000, 15));
    return file;
}

Bytes MdEmuContent(const Bytes &file)
{
    const std::int32_t length = static_cast<std::int32_t>(ReadLe32(std::span(file).first<4>()));
    // A negative prefix marks stored data, which follows the 4 prefix bytes unchanged.
    if (length < 0)
        return Bytes(file.begin() + 4, file.end());
    // Inflates at most 0x20000 bytes, and the result is cut to the size uncompress reports.
    Bytes state(0x20000);
    uLongf size = state.size();
    uncompress(state.data(), &size, file.data() + 4, static_cast<uLong>(length));
    state.resize(size);
    return state;
}

Section BlastEmRam(const Bytes &ram)
{
    // Braces make a one-byte vector holding 64, not 64 zero bytes; the same holds for sound_ram
    // below.
    Bytes payload{64};
    Put(payload, ram);
    return {10, payload};
}

std::vector<Section> BlastEmSections(const Bytes &ram)
{
    Bytes sound_ram{8};
    Put(sound_ram, Filler(8192, 5));
    // Sections with ids 1 to 11 in ascending order, with the RAM as section 10.
    return {{1, Filler(0x50, 6)},  {2, Filler(0x40, 7)},  {3, Filler(0x300, 8)},
            {4, Filler(0x200, 9)}, {5, Filler(0x20, 10)}, {6, Filler(4, 11)},
            {7, Filler(8, 12)},    {8, Filler(8, 13)},    {9, Filler(8, 14)},
            BlastEmRam(ram),       {11, sound_ram}};
}

Bytes BlastEmState(const std::vector<Section> &sections, bool ident, std::size_t padding)
{
    Bytes file;
    if (ident)
        Put(file, std::string_view("BLSTSZ\x01\x07", 8));
    for (const Section &section : sections) {
        // Each section is a 2-byte big-endian id, a 4-byte big-endian payload length and the
        // payload.
        AppendBe(file, section.id, 2);
        AppendBe(file, section.payload.size(), 4);
        Put(file, section.payload);
    }
    file.resize(file.size() + padding, 0);
    return file;
}

std::vector<Chunk> PicoDriveChunks(const Bytes &ram)
{
    // The ids are not in ascending order (24 before 11, 3 after 11), and the RAM is chunk 2,
    // byte-swapped.
    return {{1, Filler(0x60, 15)}, {2, SwapWords(ram)},     {6, Filler(0x80, 16)},
            {24, Filler(3, 17)},   {11, Filler(0x204, 18)}, {3, Filler(0x1000, 19)},
            {7, Filler(0x40, 20)}, {8, Filler(0x30, 21)},   {9, Filler(0x60, 22)},
            {10, Filler(0x70, 23)}};
}

Bytes PicoDriveState(const std::vector<Chunk> &chunks, bool end_marker, std::size_t padding)
{
    Bytes file;
    Put(file, "PicoSEXT");
    AppendLe(file, 0x0191, 4);
    for (const Chunk &chunk : chunks) {
        // Each chunk is a 1-byte id, a 4-byte little-endian length and the data.
        file.push_back(chunk.id);
        AppendLe(file, chunk.data.size(), 4);
        Put(file, chunk.data);
    }
    if (end_marker)
        file.resize(file.size() + 5, 0);
    file.resize(file.size() + padding, 0);
    return file;
}

std::vector<MednafenSection> MednafenSections(const Bytes &ram)
{
    return {{"M68K", {{"regs", Filler(72, 24)}, {"halted", Filler(1, 25)}}},
            {"MAIN", {{"z80_bus", Filler(4, 26)}, {"work_ram", ram}, {"zram", Filler(8192, 27)}}},
            {"VDP", {{"vram", Filler(0x1000, 28)}, {"cram", Filler(0x80, 29)}}}};
}

Bytes MednafenState(const std::vector<MednafenSection> &sections, std::uint32_t width,
                    std::uint32_t height)
{
    Bytes file;
    Put(file, "MDFNSVST");
    AppendLe(file, 1700000000, 8);
    AppendLe(file, 0x00102900, 4);
    // The placeholder sits at offset 20, after the 8 magic bytes, the 8-byte value and the 4-byte
    // value.
    AppendLe(file, 0, 4); // the total length, set below
    AppendLe(file, width, 4);
    AppendLe(file, height, 4);
    // A block of width * height * 3 bytes precedes the sections.
    Put(file, Filler(std::size_t{width} * height * 3, 30));
    for (const MednafenSection &section : sections) {
        Bytes payload;
        for (const Entry &entry : section.entries) {
            // Each entry is a 1-byte name length, the name, a 4-byte length and the data.
            payload.push_back(static_cast<std::uint8_t>(entry.name.size()));
            Put(payload, entry.name);
            AppendLe(payload, entry.data.size(), 4);
            Put(payload, entry.data);
        }
        // Section names are zero-padded to 32 bytes.
        Bytes name(32, 0);
        std::copy(section.name.begin(), section.name.end(), name.begin());
        Put(file, name);
        AppendLe(file, payload.size(), 4);
        Put(file, payload);
    }
    WriteLe32(std::span(file).subspan(20).first<4>(), static_cast<std::uint32_t>(file.size()));
    return file;
}

Bytes Rastate(const std::vector<Block> &blocks, bool end)
{
    Bytes file;
    Put(file, std::string_view("RASTATE\x01", 8));
    for (const Block &block : blocks) {
        Put(file, block.id);
        AppendLe(file, block.data.size(), 4);
        Put(file, block.data);
        // Pads each block's data to a multiple of 8 with zeros: 13 bytes get 3 more, and 16 bytes
        // get none.
        file.resize(file.size() + (8 - block.data.size() % 8) % 8, 0);
    }
    if (end) {
        Put(file, "END ");
        AppendLe(file, 0, 4);
    }
    return file;
}

Bytes Rastate(const Bytes &core_state)
{
    return Rastate({{"MEM ", core_state}});
}

Bytes Rzip(const Bytes &content, std::uint32_t chunk_size, int level)
{
    Bytes file;
    Put(file, std::string_view("#RZIPv\x01#", 8));
    AppendLe(file, chunk_size, 4);
    AppendLe(file, content.size(), 8);
    // Each chunk of at most chunk_size bytes is compressed on its own behind a 4-byte packed
    // length; 10000 bytes with chunk_size 4096 give chunks of 4096, 4096 and 1808.
    for (std::size_t begin = 0; begin < content.size(); begin += chunk_size) {
        const std::size_t length = std::min<std::size_t>(chunk_size, content.size() - begin);
        uLongf packed_size = compressBound(length);
        Bytes packed(packed_size);
        compress2(packed.data(), &packed_size, content.data() + begin, length, level);
        AppendLe(file, packed_size, 4);
        file.insert(file.end(), packed.begin(), packed.begin() + packed_size);
    }
    return file;
}

std::vector<std::size_t> RzipChunkStarts(const Bytes &file)
{
    std::vector<std::size_t> starts;
    // 20 is the header size: 8 magic bytes, the 4-byte chunk size and the 8-byte total length.
    std::size_t pos = 20;
    for (; pos + 4 <= file.size(); pos += 4 + ReadLe32(std::span(file).subspan(pos).first<4>()))
        starts.push_back(pos);
    // The last entry marks the end of the final chunk, clamped to the file size, so each pair of
    // neighbouring starts bounds one chunk.
    starts.push_back(std::min(pos, file.size()));
    return starts;
}

Bytes Unrzip(const Bytes &file)
{
    const std::uint32_t chunk_size = ReadLe32(std::span(file).subspan(8).first<4>());
    const std::vector<std::size_t> starts = RzipChunkStarts(file);
    Bytes content;
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        Bytes chunk(chunk_size);
        uLongf size = chunk_size;
        // Each chunk inflates into a chunk_size buffer, and only the bytes actually produced are
        // appended.
        uncompress(chunk.data(), &size, file.data() + starts[k] + 4,
                   static_cast<uLong>(starts[k + 1] - starts[k] - 4));
        content.insert(content.end(), chunk.begin(), chunk.begin() + size);
    }
    return content;
}

Bytes Gzip(const Bytes &content, const GzipHeader &header)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper instead of a zlib one.
    deflateInit2(&stream, header.level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Local copies get terminating zeros and must live until deflate has written the header,
    // because gz_header holds only pointers to them.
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
    // Extra room beyond deflateBound lets a single deflate call with Z_FINISH produce the whole
    // file.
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

Bytes Gunzip(const Bytes &file)
{
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    // The gzip trailer's last 4 bytes hold the uncompressed length modulo 2^32, little-endian.
    const std::size_t size = ReadLe32(std::span(file).last<4>()); // the trailer's length
    Bytes data(size + 1);
    stream.next_in = const_cast<Bytef *>(file.data());
    stream.avail_in = static_cast<uInt>(file.size());
    stream.next_out = data.data();
    stream.avail_out = static_cast<uInt>(data.size());
    const bool done = inflate(&stream, Z_FINISH) == Z_STREAM_END;
    // Unless inflate reaches the end of the stream within size + 1 bytes, the result is empty.
    data.resize(done ? stream.total_out : 0);
    inflateEnd(&stream);
    return data;
}
} // namespace test_files

} // namespace tavrel
