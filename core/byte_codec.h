#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tavrel {

// Multi-byte numbers, all unsigned. The game's save data stores them high
// byte first; writers keep the low 16 or 24 bits of the value.

constexpr std::uint16_t ReadBe16(std::span<const std::uint8_t, 2> p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

constexpr void WriteBe16(std::span<std::uint8_t, 2> p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value >> 8);
    p[1] = static_cast<std::uint8_t>(value);
}

constexpr std::uint32_t ReadBe24(std::span<const std::uint8_t, 3> p)
{
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

constexpr void WriteBe24(std::span<std::uint8_t, 3> p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value >> 16);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value);
}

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

constexpr void WriteBe32(std::span<std::uint8_t, 4> p, std::uint32_t value)
{
    WriteBe16(p.first<2>(), value >> 16);
    WriteBe16(p.last<2>(), value);
}

constexpr void WriteLe32(std::span<std::uint8_t, 4> p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Appends the low `size` bytes of value, low byte first.
inline void AppendLe(std::vector<std::uint8_t> &out, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Appends the low `size` bytes of value, high byte first.
inline void AppendBe(std::vector<std::uint8_t> &out, std::uint64_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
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

} // namespace tavrel
