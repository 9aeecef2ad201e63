#pragma once

#include "formats/parsed.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavrel {

// RetroArch's rzip: a 20-byte header ("#RZIPv", the number 1, "#", the chunk
// size as a little-endian u32, the total size as a little-endian u64), then
// per chunk its compressed length (little-endian u32) and one complete zlib
// stream that inflates to the chunk size, the last chunk to the rest.

struct RzipLayout
{
    std::uint32_t chunk_size = 0;
    // Where each chunk's length field starts in the file, then the file's end.
    std::vector<std::size_t> chunk_starts;
};

struct RzipData
{
    std::vector<std::uint8_t> data;
    RzipLayout layout;
};

bool IsRzip(std::span<const std::uint8_t> file);

// The data of the file; a total size above limit is a problem.
[[nodiscard]] Parsed<RzipData> DecodeRzip(std::span<const std::uint8_t> file, std::size_t limit);

// An rzip file holding data, of the original's length once decoded: the
// original's header, the original bytes of every chunk whose data equals
// baseline's, and the changed chunks compressed anew at RetroArch's level 6.
// A problem when zlib fails or the lengths disagree.
[[nodiscard]] Parsed<std::vector<std::uint8_t>> EncodeRzip(std::span<const std::uint8_t> original,
                                                           const RzipLayout &layout,
                                                           std::span<const std::uint8_t> baseline,
                                                           std::span<const std::uint8_t> data);

} // namespace tavrel
