#pragma once

#include "formats/parsed.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavrel {

// Whole-buffer wrappers over zlib. A problem from zlib keeps zlib's reason.

// The level zlib and RetroArch use by default.
inline constexpr int kDefaultDeflateLevel = 6;

enum class DeflateFormat {
    Zlib, // zlib header, deflate data, Adler-32
    Raw,  // deflate data alone, for a gzip member
};

// Inflates in, one complete zlib stream of exactly size bytes, onto the end of
// out: the stream must make size bytes and end where in ends. out grows as the
// data arrives, so a size claimed by a file costs memory only as far as the
// stream really goes. On a problem out holds only what it held before.
[[nodiscard]] Parsed<void> InflateZlib(std::span<const std::uint8_t> in, std::size_t size,
                                       std::vector<std::uint8_t> &out);

// Inflates in, one complete zlib stream of at most limit bytes that ends
// where in ends. Memory follows the data, never a size the file claims.
[[nodiscard]] Parsed<std::vector<std::uint8_t>> InflateZlibUpTo(std::span<const std::uint8_t> in,
                                                                std::size_t limit);

struct GzipMember
{
    std::vector<std::uint8_t> data;
    std::size_t size = 0; // the member's length in bytes
};

// Inflates the gzip member at the start of in, with zlib checking the header,
// the CRC-32 and the length. More than limit bytes of data is a problem.
[[nodiscard]] Parsed<GzipMember> InflateGzip(std::span<const std::uint8_t> in, std::size_t limit);

// Appends data compressed at level to out. A problem is zlib's reason, such as
// "insufficient memory"; out then holds only what it held before.
[[nodiscard]] Parsed<void> Deflate(std::span<const std::uint8_t> data, int level,
                                   DeflateFormat format, std::vector<std::uint8_t> &out);

std::uint32_t Crc32(std::span<const std::uint8_t> data);

} // namespace tavrel
