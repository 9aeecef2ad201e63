#pragma once

#include <cstdint>
#include <span>

// Multi-byte numbers of the save data are unsigned and stored high byte first.
// Writers keep the low 16 or 24 bits of the value.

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
