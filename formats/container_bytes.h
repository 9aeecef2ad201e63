#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The number fields of the emulators' containers. RetroArch, PicoDrive,
// Mednafen and gzip store them low byte first, BlastEm high byte first.

constexpr std::uint32_t ReadLe32(std::span<const std::uint8_t, 4> p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

constexpr std::uint64_t ReadLe64(std::span<const std::uint8_t, 8> p)
{
    return std::uint64_t{ReadLe32(p.first<4>())} | std::uint64_t{ReadLe32(p.last<4>())} << 32;
}

constexpr std::uint32_t ReadBe32(std::span<const std::uint8_t, 4> p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

inline void AppendLe32(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// True when bytes begin with the characters of magic.
constexpr bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic)
{
    if (bytes.size() < magic.size())
        return false;
    for (std::size_t i = 0; i < magic.size(); ++i) {
        if (bytes[i] != static_cast<std::uint8_t>(magic[i]))
            return false;
    }
    return true;
}
