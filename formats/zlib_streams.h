#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Whole-buffer wrappers over zlib. A problem is one line of text, empty when
// all went well.

// The level zlib and RetroArch use by default.
inline constexpr int kDefaultDeflateLevel = 6;

enum class DeflateFormat {
    Zlib, // zlib header, deflate data, Adler-32
    Raw,  // deflate data alone, for a gzip member
};

// Inflates in, one complete zlib stream, into exactly out: the stream must
// fill out and end where in ends.
[[nodiscard]] std::string InflateZlib(std::span<const std::uint8_t> in,
                                      std::span<std::uint8_t> out);

// Inflates the gzip member at the start of in into out (replacing it), with
// zlib checking the header, the CRC-32 and the length. More than limit bytes
// of data is a problem. consumed: the member's length in bytes.
[[nodiscard]] std::string InflateGzip(std::span<const std::uint8_t> in, std::size_t limit,
                                      std::vector<std::uint8_t> &out, std::size_t &consumed);

// Appends data compressed at level; false when zlib fails.
[[nodiscard]] bool Deflate(std::span<const std::uint8_t> data, int level, DeflateFormat format,
                           std::vector<std::uint8_t> &out);

std::uint32_t Crc32(std::span<const std::uint8_t> data);
