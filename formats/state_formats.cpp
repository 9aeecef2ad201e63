#include "formats/state_formats.h"

#include "core/byte_codec.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace {

// Where a core state keeps its RAM, relative to the state's first byte.
struct CoreRam
{
    std::optional<std::size_t> ram;
    bool word_swapped = false;
};

using CoreParser = std::string (*)(std::span<const std::uint8_t> state, CoreRam &found);

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// A name from the file, quoted for a problem line: printable ASCII, '?' for
// the rest.
std::string Quoted(std::span<const std::uint8_t> name)
{
    std::string text = "'";
    for (std::uint8_t byte : name)
        text.push_back(byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?');
    return text + "'";
}

// A zero-padded name field, up to its first zero.
std::span<const std::uint8_t> PaddedName(std::span<const std::uint8_t> field)
{
    return field.first(
        static_cast<std::size_t>(std::find(field.begin(), field.end(), 0) - field.begin()));
}

bool Equals(std::span<const std::uint8_t> bytes, std::string_view text)
{
    return bytes.size() == text.size() && StartsWith(bytes, text);
}

std::optional<std::size_t> RamAt(std::span<const std::uint8_t> state, std::size_t offset)
{
    if (state.size() < offset || state.size() - offset < kRamSize)
        return std::nullopt;
    return offset;
}

// Gens and KGen: RAM at a fixed place. A shorter file still opens: the
// offset table decides where their roster is, as it always has.
std::string ParseGens(std::span<const std::uint8_t> state, CoreRam &found)
{
    found.ram = RamAt(state, 0x2478);
    return {};
}

std::string ParseKGen(std::span<const std::uint8_t> state, CoreRam &found)
{
    found.ram = RamAt(state, 0x2098);
    return {};
}

// "GENPLUS-GX 1.7.x" (16 bytes), then the RAM, word-swapped on the
// little-endian hosts every player uses.
std::string ParseGenesisPlusGx(std::span<const std::uint8_t> state, CoreRam &found)
{
    found.ram = RamAt(state, 16);
    found.word_swapped = true;
    return found.ram ? "" : "Genesis Plus GX: state ends inside its RAM";
}

// BlastEm: sections of a big-endian u16 id and u32 size, then the payload,
// until the end or an id of 0. The RAM section's payload is one byte (the
// size in KiB, 64) and the RAM in natural order; a Master System state has a
// smaller one and no RAM place here.
std::string WalkBlastEmSections(std::span<const std::uint8_t> state, std::size_t pos,
                                std::size_t max_sections, CoreRam &found)
{
    constexpr std::uint16_t kEndOfSections = 0;
    constexpr std::uint16_t kMainRam = 10;
    for (std::size_t count = 0; pos < state.size(); ++count) {
        if (count == max_sections)
            return "BlastEm: too many sections";
        if (state.size() - pos < 2)
            return "BlastEm: section header is cut short";
        const std::uint16_t id = ReadBe16(state.subspan(pos).first<2>());
        if (id == kEndOfSections)
            return {};
        if (state.size() - pos < 6)
            return "BlastEm: section header is cut short";
        const std::uint32_t size = ReadBe32(state.subspan(pos + 2).first<4>());
        pos += 6;
        if (size > state.size() - pos)
            return "BlastEm: section " + std::to_string(id) + " runs past the end";
        if (id == kMainRam && size == 1 + kRamSize && state[pos] == kRamSize / 1024) {
            if (found.ram)
                return "BlastEm: two RAM sections";
            found.ram = pos + 1;
        }
        pos += size;
    }
    return {};
}

std::string ParseBlastEm(std::span<const std::uint8_t> state, CoreRam &found)
{
    return WalkBlastEmSections(state, 8, kNoLimit, found);
}

// The libretro build writes the sections without the ident, the 68000's
// (id 1) first. Taken as BlastEm only when a short walk reaches a RAM section.
bool LooksLikeBareBlastEm(std::span<const std::uint8_t> state, CoreRam &found)
{
    constexpr std::size_t kMaxSections = 64; // BlastEm writes about 16
    if (state.size() < 2 || ReadBe16(state.first<2>()) != 1)
        return false;
    CoreRam walked;
    if (!WalkBlastEmSections(state, 0, kMaxSections, walked).empty() || !walked.ram)
        return false;
    found = walked;
    return true;
}

// PicoDrive: "PicoSEXT", a u32 version, then chunks of a u8 id, a
// little-endian u32 length and the data, until the end or an id and length
// of 0 (after which the libretro core leaves its buffer's padding). Chunk 2
// is the RAM, word-swapped on little-endian hosts.
std::string ParsePicoDrive(std::span<const std::uint8_t> state, CoreRam &found)
{
    constexpr std::uint8_t kRamChunk = 2;
    if (state.size() < 12)
        return "PicoDrive: header is cut short";
    for (std::size_t pos = 12; pos < state.size();) {
        if (state.size() - pos < 5)
            return "PicoDrive: chunk header is cut short";
        const std::uint8_t id = state[pos];
        const std::uint32_t length = ReadLe32(state.subspan(pos + 1).first<4>());
        pos += 5;
        if (id == 0 && length == 0)
            return {};
        if (length > state.size() - pos)
            return "PicoDrive: chunk " + std::to_string(id) + " runs past the end";
        if (id == kRamChunk) {
            if (length != kRamSize)
                return "PicoDrive: RAM chunk has " + std::to_string(length) + " bytes, not 65536";
            if (found.ram)
                return "PicoDrive: two RAM chunks";
            found.ram = pos;
            found.word_swapped = true;
        }
        pos += length;
    }
    return {};
}

// The entries of Mednafen's MAIN section: a u8 name length, the name, a
// little-endian u32 size and the data. work_ram is the RAM in natural order.
std::string FindWorkRam(std::span<const std::uint8_t> section, std::size_t base, CoreRam &found)
{
    for (std::size_t pos = 0; pos < section.size();) {
        const std::size_t name_size = section[pos++];
        if (name_size > section.size() - pos || section.size() - pos - name_size < 4)
            return "Mednafen: entry header in MAIN is cut short";
        const auto name = section.subspan(pos, name_size);
        const std::uint32_t size = ReadLe32(section.subspan(pos + name_size).first<4>());
        pos += name_size + 4;
        if (size > section.size() - pos)
            return "Mednafen: entry " + Quoted(name) + " runs past the end of MAIN";
        if (Equals(name, "work_ram")) {
            if (size != kRamSize)
                return "Mednafen: work_ram has " + std::to_string(size) + " bytes, not 65536";
            if (found.ram)
                return "Mednafen: two work_ram entries";
            found.ram = base + pos;
        }
        pos += size;
    }
    return {};
}

// Mednafen (after gunzip): a 32-byte header ("MDFNSVST", u64 time, u32
// version, u32 total length with the top bit for big-endian hosts, u32
// preview width and height), the preview (3 bytes a pixel), then sections of
// a zero-padded 32-byte name, a little-endian u32 size and the entries.
std::string ParseMednafen(std::span<const std::uint8_t> state, CoreRam &found)
{
    constexpr std::size_t kHeaderSize = 32;
    constexpr std::size_t kSectionHeaderSize = 36;
    if (state.size() < kHeaderSize)
        return "Mednafen: header is cut short";
    const std::uint32_t total = ReadLe32(state.subspan<20, 4>()) & 0x7FFF'FFFF;
    if (total != state.size())
        return "Mednafen: header gives " + std::to_string(total) + " bytes, the state has " +
               std::to_string(state.size());
    const std::size_t width = ReadLe32(state.subspan<24, 4>());
    const std::size_t height = ReadLe32(state.subspan<28, 4>());
    if (height != 0 && width > (state.size() - kHeaderSize) / 3 / height)
        return "Mednafen: preview runs past the end";
    bool seen_main = false;
    for (std::size_t pos = kHeaderSize + width * height * 3; pos < state.size();) {
        if (state.size() - pos < kSectionHeaderSize)
            return "Mednafen: section header is cut short";
        const auto name = PaddedName(state.subspan(pos, 32));
        const std::uint32_t size = ReadLe32(state.subspan(pos + 32).first<4>());
        pos += kSectionHeaderSize;
        if (size > state.size() - pos)
            return "Mednafen: section " + Quoted(name) + " runs past the end";
        if (Equals(name, "MAIN")) {
            if (seen_main)
                return "Mednafen: two MAIN sections";
            seen_main = true;
            std::string problem = FindWorkRam(state.subspan(pos, size), pos, found);
            if (!problem.empty())
                return problem;
        }
        pos += size;
    }
    return {};
}

struct CoreKind
{
    std::string_view magic;
    StateFormat format;
    CoreParser parse;
};

constexpr std::array kCoreKinds{
    CoreKind{"GST", StateFormat::Gens, ParseGens},
    CoreKind{{"KSS\x01", 4}, StateFormat::KGen, ParseKGen},
    CoreKind{"GENPLUS-GX ", StateFormat::GenesisPlusGx, ParseGenesisPlusGx},
    CoreKind{{"BLSTSZ\x01\x07", 8}, StateFormat::BlastEm, ParseBlastEm},
    CoreKind{"PicoSEXT", StateFormat::PicoDrive, ParsePicoDrive},
    CoreKind{"MDFNSVST", StateFormat::Mednafen, ParseMednafen},
};

std::string ParseCoreState(std::span<const std::uint8_t> state, StateFormat &format, CoreRam &found)
{
    for (const CoreKind &kind : kCoreKinds) {
        if (StartsWith(state, kind.magic)) {
            format = kind.format;
            return kind.parse(state, found);
        }
    }
    format = LooksLikeBareBlastEm(state, found) ? StateFormat::BlastEm : StateFormat::Unknown;
    return {};
}

// RASTATE: "RASTATE", the version 1, then blocks of a 4-character id, a
// little-endian u32 length and the data padded to a multiple of 8, in any
// order; "END " (length 0) ends them. MEM holds the core's state; ACHV, RPLY
// and any other block only need to stay where they are.
std::string FindMemBlock(std::span<const std::uint8_t> content, std::span<const std::uint8_t> &mem,
                         std::size_t &mem_offset)
{
    if (content.size() < 8)
        return "RASTATE: header is cut short";
    if (content[7] != 1)
        return "RASTATE: version " + std::to_string(content[7]) + " is not known";
    bool seen_mem = false;
    for (std::size_t pos = 8; pos < content.size();) {
        if (content.size() - pos < 8)
            return "RASTATE: block header is cut short";
        const auto id = content.subspan(pos, 4);
        const std::uint32_t length = ReadLe32(content.subspan(pos + 4).first<4>());
        pos += 8;
        if (Equals(id, "END "))
            break;
        if (length > content.size() - pos)
            return "RASTATE: block " + Quoted(id) + " runs past the end";
        if (Equals(id, "MEM ")) {
            if (seen_mem)
                return "RASTATE: two MEM blocks";
            seen_mem = true;
            mem = content.subspan(pos, length);
            mem_offset = pos;
        }
        pos += std::min(std::size_t{length} + (8 - length % 8) % 8, content.size() - pos);
    }
    return seen_mem ? "" : "RASTATE: no MEM block";
}

} // namespace

std::string ParseContent(std::span<const std::uint8_t> content, ContentLayout &layout)
{
    layout = ContentLayout{};
    std::span<const std::uint8_t> state = content;
    std::size_t state_offset = 0;
    if (StartsWith(content, "RASTATE")) {
        layout.retroarch = true;
        std::string problem = FindMemBlock(content, state, state_offset);
        if (!problem.empty())
            return problem;
    }
    CoreRam found;
    std::string problem = ParseCoreState(state, layout.format, found);
    if (!problem.empty())
        return problem;
    if (found.ram)
        layout.ram = state_offset + *found.ram;
    layout.word_swapped = found.ram && found.word_swapped;
    return {};
}
