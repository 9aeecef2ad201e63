#pragma once

#include "formats/container.h"
#include "formats/gzip_file.h"
#include "formats/md_emu_file.h"
#include "formats/parsed.h"
#include "formats/rzip.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrel {

// What writing a compressed file back needs besides its bytes and data.
using CompressedLayout = std::variant<std::monostate, GzipLayout, RzipLayout, MdEmuLayout>;

struct Decompressed
{
    std::vector<std::uint8_t> data;
    CompressedLayout layout;
};

// Everything the engine knows of one compression. The None row only names
// it.
struct CompressionRow
{
    Compression compression;
    std::string_view key; // "gzip"
    bool (*recognise)(std::span<const std::uint8_t> file);
    // The data, at most limit bytes, and the layout to write it back in.
    Parsed<Decompressed> (*decode)(std::span<const std::uint8_t> file, std::size_t limit);
    // The file holding data, in the layout of the original file, whose data
    // was baseline.
    Parsed<std::vector<std::uint8_t>> (*encode)(std::span<const std::uint8_t> original,
                                                const CompressedLayout &layout,
                                                std::span<const std::uint8_t> baseline,
                                                std::span<const std::uint8_t> data);
    bool compresses; // false for a wrapper that keeps the data as it is
    // The one program that writes it ("RetroArch"), and its key; empty when
    // several do.
    std::string_view program;
    std::string_view program_key;
};

const CompressionRow &RowOf(Compression compression);

// The row of the compression the file's first bytes name; None's when none.
const CompressionRow &CompressionOf(std::span<const std::uint8_t> file);

} // namespace tavrel
