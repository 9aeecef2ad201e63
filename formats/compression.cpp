/*
 * Maps each compression to a row of functions that recognise, decode and re-encode it, and looks
 * rows up by compression or by a file's leading bytes. DecodeAs wraps each decoder into the common
 * Decompressed shape. The Encode wrappers fit each encoder to one signature, pulling that
 * encoder's own alternative out of the CompressedLayout variant. Both lookups fall back to the
 * None row, whose null functions tell a caller to keep the bytes as they are.
 */
#include "formats/compression.h"

#include <algorithm>
#include <array>

namespace tavrel {

namespace {

// A compression's own decoder, giving its data and layout, as a row's.
template <auto decode>
Parsed<Decompressed> DecodeAs(std::span<const std::uint8_t> file, std::size_t limit)
{
    // On failure the decoder's error text is passed on unchanged as a Problem.
    auto decoded = decode(file, limit);
    if (!decoded)
        return Problem{decoded.error()};
    return Decompressed{std::move(decoded->data), std::move(decoded->layout)};
}

Parsed<std::vector<std::uint8_t>> EncodeAsGzip(std::span<const std::uint8_t> original,
                                               const CompressedLayout &layout,
                                               std::span<const std::uint8_t> /*baseline*/,
                                               std::span<const std::uint8_t> data)
{
    // std::get throws std::bad_variant_access unless the layout holds a GzipLayout, so it must be
    // the layout this row's decoder produced; gzip ignores the baseline.
    return EncodeGzip(original, std::get<GzipLayout>(layout), data);
}

Parsed<std::vector<std::uint8_t>> EncodeAsRzip(std::span<const std::uint8_t> original,
                                               const CompressedLayout &layout,
                                               std::span<const std::uint8_t> baseline,
                                               std::span<const std::uint8_t> data)
{
    // Only rzip's encoder is given the baseline, the decoded bytes as read, along with the new
    // data.
    return EncodeRzip(original, std::get<RzipLayout>(layout), baseline, data);
}

Parsed<std::vector<std::uint8_t>> EncodeAsMdEmu(std::span<const std::uint8_t> /*original*/,
                                                const CompressedLayout &layout,
                                                std::span<const std::uint8_t> /*baseline*/,
                                                std::span<const std::uint8_t> data)
{
    // MD.emu's file is rebuilt from its layout and the data alone, so the original bytes are not
    // passed.
    return EncodeMdEmu(std::get<MdEmuLayout>(layout), data);
}

// Each compression once.
constexpr std::array kCompressions{
    CompressionRow{.compression = Compression::None,
                   .key = "none",
                   .recognise = nullptr,
                   .decode = nullptr,
                   .encode = nullptr,
                   .compresses = false,
                   .program = "",
                   .program_key = ""},
    CompressionRow{.compression = Compression::Rzip,
                   .key = "rzip",
                   .recognise = IsRzip,
                   .decode = DecodeAs<DecodeRzip>,
                   .encode = EncodeAsRzip,
                   .compresses = true,
                   .program = "RetroArch",
                   .program_key = "retroarch"},
    CompressionRow{.compression = Compression::Gzip,
                   .key = "gzip",
                   .recognise = IsGzip,
                   .decode = DecodeAs<DecodeGzip>,
                   .encode = EncodeAsGzip,
                   .compresses = true,
                   .program = "",
                   .program_key = ""},
    CompressionRow{.compression = Compression::MdEmu,
                   .key = "zlib",
                   .recognise = IsMdEmuZlib,
                   .decode = DecodeAs<DecodeMdEmu>,
                   .encode = EncodeAsMdEmu,
                   .compresses = true,
                   .program = "MD.emu",
                   .program_key = "md-emu"},
    CompressionRow{.compression = Compression::MdEmuPlain,
                   .key = "none",
                   .recognise = IsMdEmuPlain,
                   .decode = DecodeAs<DecodeMdEmu>,
                   .encode = EncodeAsMdEmu,
                   .compresses = false,
                   .program = "MD.emu",
                   .program_key = "md-emu"},
};

} // namespace

const CompressionRow &RowOf(Compression compression)
{
    const auto row = std::ranges::find(kCompressions, compression, &CompressionRow::compression);
    // A compression with no row gets the None row rather than a missing result.
    return row != kCompressions.end() ? *row : kCompressions.front();
}

const CompressionRow &CompressionOf(std::span<const std::uint8_t> file)
{
    const auto row = std::ranges::find_if(kCompressions, [file](const CompressionRow &row) {
        // The None row has no recogniser and is skipped. Rows are tried in table order, so the
        // first one whose recogniser accepts the file wins; MdEmu is tried before MdEmuPlain.
        return row.recognise && row.recognise(file);
    });
    // No recogniser matched, so the file is treated as uncompressed.
    return row != kCompressions.end() ? *row : kCompressions.front();
}

} // namespace tavrel
