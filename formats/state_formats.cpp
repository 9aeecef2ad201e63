#include "formats/state_formats.h"

#include "core/byte_codec.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace tavrel {

namespace {

using RamPlace = Parsed<std::optional<std::size_t>>;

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

// Gens and KGen: RAM at the row's place. A shorter file still opens: the
// offset table decides where their roster is, as it always has.
RamPlace RamIfPresent(const StateFormatRow &row, std::span<const std::uint8_t> state)
{
    return RamAt(state, *row.ram);
}

// Genesis Plus GX: "GENPLUS-GX 1.7.x" (16 bytes), then the RAM; ClownMDEmu:
// its magic, then the RAM.
RamPlace RamRequired(const StateFormatRow &row, std::span<const std::uint8_t> state)
{
    if (const std::optional<std::size_t> ram = RamAt(state, *row.ram))
        return ram;
    return Problem{"state ends inside its RAM"};
}

// BlastEm: sections of a big-endian u16 id and u32 size, then the payload,
// until the end or an id of 0. The RAM section's payload is one byte (the
// size in KiB, 64) and the RAM in natural order; a Master System state has a
// smaller one and no RAM place here.
RamPlace WalkBlastEmSections(std::span<const std::uint8_t> state, std::size_t pos,
                             std::size_t max_sections)
{
    constexpr std::uint16_t kEndOfSections = 0;
    constexpr std::uint16_t kMainRam = 10;
    std::optional<std::size_t> ram;
    for (std::size_t count = 0; pos < state.size(); ++count) {
        if (count == max_sections)
            return Problem{"too many sections"};
        if (state.size() - pos < 2)
            return Problem{"section header is cut short"};
        const std::uint16_t id = ReadBe16(state.subspan(pos).first<2>());
        if (id == kEndOfSections)
            return ram;
        if (state.size() - pos < 6)
            return Problem{"section header is cut short"};
        const std::uint32_t size = ReadBe32(state.subspan(pos + 2).first<4>());
        pos += 6;
        if (size > state.size() - pos)
            return Problem{"section " + std::to_string(id) + " runs past the end"};
        if (id == kMainRam && size == 1 + kRamSize && state[pos] == kRamSize / 1024) {
            if (ram)
                return Problem{"two RAM sections"};
            ram = pos + 1;
        }
        pos += size;
    }
    return ram;
}

RamPlace ParseBlastEm(const StateFormatRow & /*row*/, std::span<const std::uint8_t> state)
{
    return WalkBlastEmSections(state, 8, kNoLimit);
}

// The libretro build writes the sections without the ident, the 68000's
// (id 1) first. Taken as BlastEm only when a short walk reaches a RAM section.
std::optional<std::size_t> BareBlastEmRam(std::span<const std::uint8_t> state)
{
    constexpr std::size_t kMaxSections = 64; // BlastEm writes about 16
    if (state.size() < 2 || ReadBe16(state.first<2>()) != 1)
        return std::nullopt;
    const RamPlace walked = WalkBlastEmSections(state, 0, kMaxSections);
    return walked ? *walked : std::nullopt;
}

// PicoDrive: "PicoSEXT", a u32 version, then chunks of a u8 id, a
// little-endian u32 length and the data, until the end or an id and length
// of 0 (after which the libretro core leaves its buffer's padding). Chunk 2
// is the RAM.
RamPlace ParsePicoDrive(const StateFormatRow & /*row*/, std::span<const std::uint8_t> state)
{
    constexpr std::uint8_t kRamChunk = 2;
    if (state.size() < 12)
        return Problem{"header is cut short"};
    std::optional<std::size_t> ram;
    for (std::size_t pos = 12; pos < state.size();) {
        if (state.size() - pos < 5)
            return Problem{"chunk header is cut short"};
        const std::uint8_t id = state[pos];
        const std::uint32_t length = ReadLe32(state.subspan(pos + 1).first<4>());
        pos += 5;
        if (id == 0 && length == 0)
            return ram;
        if (length > state.size() - pos)
            return Problem{"chunk " + std::to_string(id) + " runs past the end"};
        if (id == kRamChunk) {
            if (length != kRamSize)
                return Problem{"RAM chunk has " + std::to_string(length) + " bytes, not 65536"};
            if (ram)
                return Problem{"two RAM chunks"};
            ram = pos;
        }
        pos += length;
    }
    return ram;
}

// The entries of Mednafen's MAIN section: a u8 name length, the name, a
// little-endian u32 size and the data. work_ram is the RAM in natural order.
RamPlace FindWorkRam(std::span<const std::uint8_t> section, std::size_t base)
{
    std::optional<std::size_t> ram;
    for (std::size_t pos = 0; pos < section.size();) {
        const std::size_t name_size = section[pos++];
        if (name_size > section.size() - pos || section.size() - pos - name_size < 4)
            return Problem{"entry header in MAIN is cut short"};
        const auto name = section.subspan(pos, name_size);
        const std::uint32_t size = ReadLe32(section.subspan(pos + name_size).first<4>());
        pos += name_size + 4;
        if (size > section.size() - pos)
            return Problem{"entry " + Quoted(name) + " runs past the end of MAIN"};
        if (Equals(name, "work_ram")) {
            if (size != kRamSize)
                return Problem{"work_ram has " + std::to_string(size) + " bytes, not 65536"};
            if (ram)
                return Problem{"two work_ram entries"};
            ram = base + pos;
        }
        pos += size;
    }
    return ram;
}

// Mednafen (after gunzip): a 32-byte header ("MDFNSVST", u64 time, u32
// version, u32 total length with the top bit for big-endian hosts, u32
// preview width and height), the preview (3 bytes a pixel), then sections of
// a zero-padded 32-byte name, a little-endian u32 size and the entries.
RamPlace ParseMednafen(const StateFormatRow & /*row*/, std::span<const std::uint8_t> state)
{
    constexpr std::size_t kHeaderSize = 32;
    constexpr std::size_t kSectionHeaderSize = 36;
    if (state.size() < kHeaderSize)
        return Problem{"header is cut short"};
    const std::uint32_t total = ReadLe32(state.subspan<20, 4>()) & 0x7FFF'FFFF;
    if (total != state.size())
        return Problem{"header gives " + std::to_string(total) + " bytes, the state has " +
                       std::to_string(state.size())};
    const std::size_t width = ReadLe32(state.subspan<24, 4>());
    const std::size_t height = ReadLe32(state.subspan<28, 4>());
    if (height != 0 && width > (state.size() - kHeaderSize) / 3 / height)
        return Problem{"preview runs past the end"};
    RamPlace ram = std::optional<std::size_t>{};
    bool seen_main = false;
    for (std::size_t pos = kHeaderSize + width * height * 3; pos < state.size();) {
        if (state.size() - pos < kSectionHeaderSize)
            return Problem{"section header is cut short"};
        const auto name = PaddedName(state.subspan(pos, 32));
        const std::uint32_t size = ReadLe32(state.subspan(pos + 32).first<4>());
        pos += kSectionHeaderSize;
        if (size > state.size() - pos)
            return Problem{"section " + Quoted(name) + " runs past the end"};
        if (Equals(name, "MAIN")) {
            if (seen_main)
                return Problem{"two MAIN sections"};
            seen_main = true;
            ram = FindWorkRam(state.subspan(pos, size), pos);
            if (!ram)
                return ram;
        }
        pos += size;
    }
    return ram;
}

// ares: its serializer writes every value little-endian at its own size (a
// bool as one byte), with no names and no lengths. A 533-byte header ("BST1",
// the synchronised flag, a 16-byte version, a 512-byte description), then the
// cartridge (its thread, then its board's state), the bus (a u32) and the
// 68000: 88 bytes of registers, its thread, and the RAM as 32768
// little-endian words. A board's state gives no size and grows with the
// cartridge's save memory, so the 68000's record is found where its flags
// and its thread's clock stand.
namespace ares {

constexpr std::size_t kHeaderSize = 533;
constexpr std::size_t kThreadSize = 24; // rate, scalar and clock, u64 each
// A state taken without synchronising (rewind, run-ahead) follows every
// thread with its coroutine stack (16 KiB of pointers, 64-bit hosts) and a
// resume flag.
constexpr std::size_t kStackSize = 16384 * 8 + 1;
constexpr std::size_t kBusSize = 4;
constexpr std::size_t kRegistersSize = 88; // d0-d7, a0-a7, sp, pc, then:
constexpr std::size_t kFlagsAt = 72;       // c v z n x, the mask i, s t
constexpr std::size_t kMaskAt = kFlagsAt + 5;
constexpr std::size_t kHaltAt = 86; // stop, reset
constexpr std::uint64_t kSecond = std::numeric_limits<std::uint64_t>::max() >> 1;
constexpr std::uint64_t kSlowest68000 = 7'000'000; // the clock is 7.6 or 7.67 MHz
constexpr std::uint64_t kFastest68000 = 8'000'000;

// A thread stores its clock rate and the scalar Second / rate.
std::optional<std::uint64_t> ThreadRate(std::span<const std::uint8_t> state, std::size_t at)
{
    const std::uint64_t rate = ReadLe64(state.subspan(at).first<8>());
    const std::uint64_t scalar = ReadLe64(state.subspan(at + 8).first<8>());
    if (rate == 0 || scalar != kSecond / rate)
        return std::nullopt;
    return rate;
}

// Is the bus's word at AT, followed by the 68000's registers and thread?
// The caller leaves room for them.
bool Is68000At(std::span<const std::uint8_t> state, std::size_t at)
{
    constexpr std::uint32_t kBusOwners = 8; // three owner bits
    if (ReadLe32(state.subspan(at).first<4>()) >= kBusOwners)
        return false;
    const std::size_t registers = at + kBusSize;
    for (std::size_t flag = kFlagsAt; flag < kFlagsAt + 8; ++flag)
        if (state[registers + flag] > (flag == kMaskAt ? 7 : 1))
            return false;
    if (state[registers + kHaltAt] > 1 || state[registers + kHaltAt + 1] > 1)
        return false;
    const std::optional<std::uint64_t> rate = ThreadRate(state, registers + kRegistersSize);
    return rate && *rate >= kSlowest68000 && *rate <= kFastest68000;
}

RamPlace Parse(const StateFormatRow & /*row*/, std::span<const std::uint8_t> state)
{
    if (state.size() < kHeaderSize + kThreadSize)
        return Problem{"header is cut short"};
    const std::uint8_t synchronised = state[4];
    if (synchronised > 1)
        return Problem{"synchronised flag is " + std::to_string(synchronised) + ", not 0 or 1"};
    const std::size_t thread = kThreadSize + (synchronised ? 0 : kStackSize);
    if (state.size() - kHeaderSize < thread)
        return Problem{"cartridge thread is cut short"};
    if (!ThreadRate(state, kHeaderSize))
        return Problem{"no cartridge thread after the header"};
    const std::size_t cpu_size = kBusSize + kRegistersSize + thread;
    for (std::size_t at = kHeaderSize + thread; state.size() - at >= cpu_size; ++at) {
        if (!Is68000At(state, at))
            continue;
        if (const std::optional<std::size_t> ram = RamAt(state, at + cpu_size))
            return ram;
        return Problem{"state ends inside its RAM"};
    }
    return Problem{"no 68000 state after the cartridge's"};
}

} // namespace ares

// Each state format once. Battery saves are told by battery_save.cpp, and
// Unknown is what no row matches.
constexpr std::array kStateFormats{
    StateFormatRow{.format = StateFormat::Unknown,
                   .magic = "",
                   .parse = nullptr,
                   .without_magic = nullptr,
                   .name = "unknown",
                   .key = "unknown",
                   .ram = std::nullopt,
                   .word_swapped = false},
    StateFormatRow{.format = StateFormat::Gens,
                   .magic = "GST",
                   .parse = RamIfPresent,
                   .without_magic = nullptr,
                   .name = "Gens",
                   .key = "gens",
                   .ram = 0x2478,
                   .word_swapped = false},
    StateFormatRow{.format = StateFormat::KGen,
                   .magic = {"KSS\x01", 4},
                   .parse = RamIfPresent,
                   .without_magic = nullptr,
                   .name = "KGen",
                   .key = "kgen",
                   .ram = 0x2098,
                   .word_swapped = false},
    // Word-swapped on the little-endian hosts every player uses.
    StateFormatRow{.format = StateFormat::GenesisPlusGx,
                   .magic = "GENPLUS-GX ",
                   .parse = RamRequired,
                   .without_magic = nullptr,
                   .name = "Genesis Plus GX",
                   .key = "genesis-plus-gx",
                   .ram = 16,
                   .word_swapped = true},
    StateFormatRow{.format = StateFormat::BlastEm,
                   .magic = {"BLSTSZ\x01\x07", 8},
                   .parse = ParseBlastEm,
                   .without_magic = BareBlastEmRam,
                   .name = "BlastEm",
                   .key = "blastem",
                   .ram = std::nullopt,
                   .word_swapped = false},
    // Word-swapped on little-endian hosts.
    StateFormatRow{.format = StateFormat::PicoDrive,
                   .magic = "PicoSEXT",
                   .parse = ParsePicoDrive,
                   .without_magic = nullptr,
                   .name = "PicoDrive",
                   .key = "picodrive",
                   .ram = std::nullopt,
                   .word_swapped = true},
    StateFormatRow{.format = StateFormat::Mednafen,
                   .magic = "MDFNSVST",
                   .parse = ParseMednafen,
                   .without_magic = nullptr,
                   .name = "Mednafen",
                   .key = "mednafen",
                   .ram = std::nullopt,
                   .word_swapped = false},
    // The frontend writes "CMDEFSS" and a zero, then its state struct as it
    // lies in memory, whose first member is the 68000's RAM in host-endian
    // 16-bit words: word-swapped on the little-endian hosts it runs on.
    StateFormatRow{.format = StateFormat::ClownMdEmu,
                   .magic = {"CMDEFSS\0", 8},
                   .parse = RamRequired,
                   .without_magic = nullptr,
                   .name = "ClownMDEmu",
                   .key = "clownmdemu",
                   .ram = 8,
                   .word_swapped = true},
    // Word-swapped: the serializer writes the RAM's words low byte first.
    StateFormatRow{.format = StateFormat::Ares,
                   .magic = "BST1",
                   .parse = ares::Parse,
                   .without_magic = nullptr,
                   .name = "ares",
                   .key = "ares",
                   .ram = std::nullopt,
                   .word_swapped = true},
    StateFormatRow{.format = StateFormat::Battery,
                   .magic = "",
                   .parse = nullptr,
                   .without_magic = nullptr,
                   .name = "battery save",
                   .key = "battery",
                   .ram = std::nullopt,
                   .word_swapped = false},
};

struct CoreState
{
    StateFormat format = StateFormat::Unknown;
    std::optional<std::size_t> ram;
};

// The row whose magic starts the state, else one that takes it without.
Parsed<CoreState> ParseCoreState(std::span<const std::uint8_t> state)
{
    for (const StateFormatRow &row : kStateFormats) {
        if (!row.parse || !StartsWith(state, row.magic))
            continue;
        const RamPlace ram = row.parse(row, state);
        if (!ram)
            return Problem{std::string(row.name) + ": " + ram.error()};
        return CoreState{row.format, *ram};
    }
    for (const StateFormatRow &row : kStateFormats) {
        if (!row.without_magic)
            continue;
        if (const std::optional<std::size_t> ram = row.without_magic(state))
            return CoreState{row.format, ram};
    }
    return CoreState{};
}

// RASTATE: "RASTATE", the version 1, then blocks of a 4-character id, a
// little-endian u32 length and the data padded to a multiple of 8, in any
// order; "END " (length 0) ends them. MEM holds the core's state; ACHV, RPLY
// and any other block only need to stay where they are.
Parsed<std::span<const std::uint8_t>> FindMemBlock(std::span<const std::uint8_t> content)
{
    if (content.size() < 8)
        return Problem{"RASTATE: header is cut short"};
    if (content[7] != 1)
        return Problem{"RASTATE: version " + std::to_string(content[7]) + " is not known"};
    std::optional<std::span<const std::uint8_t>> mem;
    for (std::size_t pos = 8; pos < content.size();) {
        if (content.size() - pos < 8)
            return Problem{"RASTATE: block header is cut short"};
        const auto id = content.subspan(pos, 4);
        const std::uint32_t length = ReadLe32(content.subspan(pos + 4).first<4>());
        pos += 8;
        if (Equals(id, "END "))
            break;
        if (length > content.size() - pos)
            return Problem{"RASTATE: block " + Quoted(id) + " runs past the end"};
        if (Equals(id, "MEM ")) {
            if (mem)
                return Problem{"RASTATE: two MEM blocks"};
            mem = content.subspan(pos, length);
        }
        pos += std::min(std::size_t{length} + (8 - length % 8) % 8, content.size() - pos);
    }
    if (!mem)
        return Problem{"RASTATE: no MEM block"};
    return *mem;
}

} // namespace

const StateFormatRow &RowOf(StateFormat format)
{
    const auto row = std::ranges::find(kStateFormats, format, &StateFormatRow::format);
    return row != kStateFormats.end() ? *row : kStateFormats.front();
}

Parsed<ContentLayout> ParseContent(std::span<const std::uint8_t> content)
{
    ContentLayout layout;
    std::span<const std::uint8_t> state = content;
    if (StartsWith(content, "RASTATE")) {
        layout.retroarch = true;
        const Parsed<std::span<const std::uint8_t>> mem = FindMemBlock(content);
        if (!mem)
            return Problem{mem.error()};
        state = *mem;
    }
    const Parsed<CoreState> core = ParseCoreState(state);
    if (!core)
        return Problem{core.error()};
    layout.format = core->format;
    if (core->ram)
        layout.ram = static_cast<std::size_t>(state.data() - content.data()) + *core->ram;
    layout.word_swapped = core->ram && RowOf(core->format).word_swapped;
    return layout;
}

} // namespace tavrel
