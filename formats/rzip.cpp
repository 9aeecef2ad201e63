/*
 * Reads and rewrites RetroArch's rzip, keeping unchanged chunks byte for byte. DecodeRzip inflates
 * the chunks after the 20-byte header one after another into one buffer until the header's total
 * size is reached, recording where each chunk's length field starts and then the file's end.
 * EncodeRzip walks those starts against the decoded data given as baseline: a chunk whose data is
 * unchanged is copied from the original, a changed one is deflated anew. The original, the layout
 * and the baseline must therefore come from one DecodeRzip.
 */
#include "formats/rzip.h"

#include "core/byte_codec.h"
#include "formats/zlib_streams.h"

#include <algorithm>

namespace tavrel {

namespace {

constexpr std::string_view kMagic{"#RZIPv\x01#", 8};
// The magic fills bytes 0 to 7, the chunk size is a u32 at 8 and the total size a u64 at 12.
constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kChunkSizeOffset = 8;
constexpr std::size_t kTotalSizeOffset = 12;
constexpr std::size_t kLengthFieldSize = 4;
constexpr std::string_view kDataDoesNotFit = "rzip: the data does not fit the file's chunks";

Problem ChunkProblem(std::size_t index, std::string_view what)
{
    // Chunks are counted from 1 in problem lines.
    return {"rzip chunk " + std::to_string(index + 1) + ": " + std::string(what)};
}

} // namespace

bool IsRzip(std::span<const std::uint8_t> file)
{
    // RetroArch reads a shorter file, or one without the magic, as it stands.
    return file.size() >= kHeaderSize && StartsWith(file, kMagic);
}

Parsed<RzipData> DecodeRzip(std::span<const std::uint8_t> file, std::size_t limit)
{
    if (!IsRzip(file))
        return Problem{"rzip: header is cut short"};
    // IsRzip has checked all 20 header bytes, so these fixed reads stay inside the file.
    const std::uint32_t chunk_size = ReadLe32(file.subspan<kChunkSizeOffset, 4>());
    const std::uint64_t total = ReadLe64(file.subspan<kTotalSizeOffset, 8>());
    if (chunk_size == 0)
        return Problem{"rzip: chunk size is 0"};
    if (total == 0)
        return Problem{"rzip: total size is 0"};
    if (total > limit)
        return Problem{"rzip: total size " + std::to_string(total) + " is over the " +
                       std::to_string(limit >> 20) + " MiB limit"};
    RzipData rzip{.data = {}, .layout = {.chunk_size = chunk_size, .chunk_starts = {}}};
    std::vector<std::uint8_t> &data = rzip.data;
    // Only what the file could hold at deflate's best ratio is reserved up front.
    data.reserve(std::min<std::size_t>(total, file.size() * 1032));
    std::size_t pos = kHeaderSize;
    for (std::size_t index = 0; data.size() < total; ++index) {
        // Each chunk gives chunk_size bytes and the last the remainder: a total of 150000 in
        // chunks of 65536 asks for 65536, 65536 and 18928.
        const std::size_t want = std::min<std::size_t>(chunk_size, total - data.size());
        if (file.size() - pos < kLengthFieldSize)
            return ChunkProblem(index, "missing");
        const std::uint32_t length = ReadLe32(file.subspan(pos).first<4>());
        rzip.layout.chunk_starts.push_back(pos);
        pos += kLengthFieldSize;
        if (length == 0)
            return ChunkProblem(index, "compressed length is 0");
        if (length > file.size() - pos)
            return ChunkProblem(index, "runs past the end of the file");
        const Parsed<void> inflated = InflateZlib(file.subspan(pos, length), want, data);
        if (!inflated)
            return ChunkProblem(index, inflated.error());
        pos += length;
    }
    if (pos != file.size())
        return Problem{"rzip: " + std::to_string(file.size() - pos) +
                       " bytes after the last chunk"};
    // The closing entry lets chunk i span chunk_starts[i] to chunk_starts[i + 1], length field
    // included.
    rzip.layout.chunk_starts.push_back(pos);
    return rzip;
}

Parsed<std::vector<std::uint8_t>> EncodeRzip(std::span<const std::uint8_t> original,
                                             const RzipLayout &layout,
                                             std::span<const std::uint8_t> baseline,
                                             std::span<const std::uint8_t> data)
{
    // A final entry other than the original's length means the layout is not this file's.
    if (baseline.size() != data.size() || original.size() < kHeaderSize ||
        layout.chunk_starts.empty() || layout.chunk_starts.back() != original.size())
        return Problem{std::string(kDataDoesNotFit)};
    std::vector<std::uint8_t> out;
    // Room for the file as it was and one chunk that grew, mostly enough.
    out.reserve(original.size() + layout.chunk_size + layout.chunk_size / 8);
    // The header's chunk size and total size stay right because data has baseline's length.
    out.assign(original.begin(), original.begin() + kHeaderSize);
    std::size_t begin = 0;
    for (std::size_t index = 0; index + 1 < layout.chunk_starts.size(); ++index) {
        const std::size_t length = std::min<std::size_t>(layout.chunk_size, data.size() - begin);
        const auto old_data = baseline.subspan(begin, length);
        const auto new_data = data.subspan(begin, length);
        if (std::equal(old_data.begin(), old_data.end(), new_data.begin())) {
            out.insert(out.end(), original.begin() + layout.chunk_starts[index],
                       original.begin() + layout.chunk_starts[index + 1]);
        } else {
            // A zero length field is reserved, the stream appended after it, then the field set to
            // the stream's length.
            const std::size_t field = out.size();
            AppendLe(out, 0, 4);
            const Parsed<void> deflated =
                Deflate(new_data, kDefaultDeflateLevel, DeflateFormat::Zlib, out);
            if (!deflated)
                return Problem{deflated.error()};
            const auto compressed = static_cast<std::uint32_t>(out.size() - field - 4);
            WriteLe32(std::span(out).subspan(field).first<4>(), compressed);
        }
        begin += length;
    }
    // Chunks that cover less than all of data would leave the rest unwritten, so this is refused.
    if (begin != data.size())
        return Problem{std::string(kDataDoesNotFit)};
    return out;
}

} // namespace tavrel
