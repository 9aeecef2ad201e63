#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Gens-style snap saves: "GST", the 68000 work RAM at 0x2478, a little over
// 140 KB in all.
inline constexpr std::size_t kGensImageSize = 0x22478;
inline constexpr std::size_t kSf2RosterBase = 0x10C78; // RAM $FFE800
inline constexpr std::size_t kSfRosterBase = 0xC10A;   // RAM $FF9C92

// Writes name, zero padded to ten bytes, at position.
inline void PutName(std::vector<std::uint8_t> &bytes, std::size_t position, std::string_view name)
{
    for (std::size_t i = 0; i < 10; ++i)
        bytes[position + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
}

inline void PutBe32(std::vector<std::uint8_t> &bytes, std::size_t position, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[position + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

inline std::vector<std::uint8_t> GensHeader(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size, 0x11);
    bytes[0] = 'G';
    bytes[1] = 'S';
    bytes[2] = 'T';
    return bytes;
}

// The same bytes without the "GST" mark: a dump of no known format, whose
// roster only the offset table or a name search finds.
inline std::vector<std::uint8_t> Unmarked(std::vector<std::uint8_t> bytes)
{
    for (std::size_t i = 0; i < 3 && i < bytes.size(); ++i)
        bytes[i] = 0;
    return bytes;
}

// Shining Force II: 56-byte records, gold at +3584 (32-bit), caravan count at
// +3652 (16-bit), 64 caravan codes at +3654 with 0x7F for a free entry.
inline std::vector<std::uint8_t> Sf2Image(std::size_t size = kGensImageSize,
                                          std::size_t base = kSf2RosterBase)
{
    std::vector<std::uint8_t> bytes = GensHeader(size);
    constexpr std::string_view kNames[] = {"BOWIE", "SARAH", "CHESTER", "JAHA", "KAZIN", "SLADE"};
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        PutName(bytes, base + 56 * i, kNames[i]);
    if (base + 3654 + 64 <= size) {
        PutBe32(bytes, base + 3584, 100000);
        bytes[base + 3652] = 0;
        bytes[base + 3653] = 2;
        for (std::size_t i = 0; i < 64; ++i)
            bytes[base + 3654 + i] = i < 2 ? static_cast<std::uint8_t>(10 + i) : 0x7F;
    }
    return bytes;
}

// Shining Force: 40-byte records, gold as a 32-bit value just before the roster.
inline std::vector<std::uint8_t> SfImage(std::size_t size = kGensImageSize,
                                         std::size_t base = kSfRosterBase)
{
    std::vector<std::uint8_t> bytes = GensHeader(size);
    constexpr std::string_view kNames[] = {"Max", "Lowe", "Ken", "Luke", "Tao"};
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        PutName(bytes, base + 40 * i, kNames[i]);
    if (base >= 4)
        PutBe32(bytes, base - 4, 1234);
    return bytes;
}
