#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One byte that an edit changed, at its offset in the file.
struct ByteChange
{
    std::size_t offset = 0;
    std::uint8_t before = 0;
    std::uint8_t after = 0;
};

// The bytes that differ between two buffers of the same length, in order.
std::vector<ByteChange> ChangedBytes(std::span<const std::uint8_t> before,
                                     std::span<const std::uint8_t> after);

// "10C84: 00 -> 03"
std::string FormatByteChange(const ByteChange &change);
