#pragma once

#include "formats/parsed.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavrel {

// A gzip file of one member (RFC 1952), as PicoDrive and Mednafen write their
// states: a header of 10 bytes and optional fields, deflate data, then the
// CRC-32 and length of the data.

struct GzipLayout
{
    std::size_t header_size = 0; // up to the end of the optional fields
    int level = 6;               // for a new stream: read from the header's XFL byte
};

struct GzipData
{
    std::vector<std::uint8_t> data;
    GzipLayout layout;
};

bool IsGzip(std::span<const std::uint8_t> file);

// The data of the file, at most limit bytes. Anything after the member is a
// problem: a second member would be read by gzip tools but not here.
[[nodiscard]] Parsed<GzipData> DecodeGzip(std::span<const std::uint8_t> file, std::size_t limit);

// A gzip file holding data under the original's header, byte for byte (name,
// time, OS, flags, extra field), compressed at the level its XFL byte names.
[[nodiscard]] Parsed<std::vector<std::uint8_t>> EncodeGzip(std::span<const std::uint8_t> original,
                                                           const GzipLayout &layout,
                                                           std::span<const std::uint8_t> data);

} // namespace tavrel
