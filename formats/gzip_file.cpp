/*
 * Reads and rewrites a one-member gzip file so that its header survives unchanged. DecodeGzip lets
 * InflateGzip decode and measure the member, refuses trailing bytes, then walks the header itself
 * to learn its length and takes a deflate level from the XFL byte. EncodeGzip copies that many
 * bytes of the original, appends a raw deflate stream of the new data, then the CRC-32 and length
 * trailer, so it needs the same original bytes DecodeGzip saw.
 */
#include "formats/gzip_file.h"

#include "core/byte_codec.h"
#include "formats/zlib_streams.h"

#include <algorithm>
#include <optional>

namespace tavrel {

namespace {

// The fixed header is ID1, ID2, CM, FLG, four bytes of MTIME, XFL and OS, so FLG sits at 3 and XFL
// at 8.
constexpr std::size_t kFixedHeaderSize = 10;
constexpr std::size_t kFlagsOffset = 3;
constexpr std::size_t kExtraFlagsOffset = 8;

constexpr std::uint8_t kHeaderCrc = 0x02;
constexpr std::uint8_t kExtraField = 0x04;
constexpr std::uint8_t kName = 0x08;
constexpr std::uint8_t kComment = 0x10;
// FLG bits 5 to 7 are reserved; HeaderSize refuses a header with any of them set.
constexpr std::uint8_t kReservedFlags = 0xE0;

// XFL: 2 when the writer used the slowest level, 4 the fastest.
constexpr std::uint8_t kSlowestLevelMark = 2;
constexpr std::uint8_t kFastestLevelMark = 4;

// The end of the zero-terminated text at pos, past its zero.
std::optional<std::size_t> SkipText(std::span<const std::uint8_t> file, std::size_t pos)
{
    const auto end = std::find(file.begin() + static_cast<std::ptrdiff_t>(pos), file.end(), 0);
    if (end == file.end())
        return std::nullopt;
    return static_cast<std::size_t>(end - file.begin()) + 1;
}

std::optional<std::size_t> HeaderSize(std::span<const std::uint8_t> file)
{
    if (file.size() < kFixedHeaderSize || (file[kFlagsOffset] & kReservedFlags) != 0)
        return std::nullopt;
    const std::uint8_t flags = file[kFlagsOffset];
    std::optional<std::size_t> pos = kFixedHeaderSize;
    if (flags & kExtraField) {
        // Optional fields come in RFC 1952's order: extra, name, comment, header CRC. The extra
        // field is a little-endian 2-byte length, then its data. Example: flags 0x08 and the name
        // "a" give 10 + 2 = 12 header bytes.
        if (file.size() - *pos < 2)
            return std::nullopt;
        const std::size_t extra = file[*pos] | std::size_t{file[*pos + 1]} << 8;
        *pos += 2;
        if (extra > file.size() - *pos)
            return std::nullopt;
        *pos += extra;
    }
    if (flags & kName)
        pos = SkipText(file, *pos);
    if (pos && (flags & kComment))
        pos = SkipText(file, *pos);
    if (pos && (flags & kHeaderCrc))
        pos = file.size() - *pos >= 2 ? std::optional(*pos + 2) : std::nullopt;
    return pos;
}

int LevelFromExtraFlags(std::uint8_t extra_flags)
{
    if (extra_flags == kSlowestLevelMark)
        return 9;
    if (extra_flags == kFastestLevelMark)
        return 1;
    // An XFL of 0, or any other value, leaves the default level.
    return kDefaultDeflateLevel;
}

} // namespace

bool IsGzip(std::span<const std::uint8_t> file)
{
    return StartsWith(file, "\x1F\x8B\x08");
}

Parsed<GzipData> DecodeGzip(std::span<const std::uint8_t> file, std::size_t limit)
{
    Parsed<GzipMember> member = InflateGzip(file, limit);
    if (!member)
        return Problem{"gzip: " + member.error()};
    // member->size is what the inflater consumed: a 1000-byte file whose member ends at 990 gives
    // "10 bytes after the end of the stream".
    if (member->size != file.size())
        return Problem{"gzip: " + std::to_string(file.size() - member->size) +
                       " bytes after the end of the stream"};
    // zlib has read the same header; this only measures it for writing back.
    const std::optional<std::size_t> header_size = HeaderSize(file);
    if (!header_size)
        return Problem{"gzip: header not understood"};
    return GzipData{.data = std::move(member->data),
                    .layout = {.header_size = *header_size,
                               .level = LevelFromExtraFlags(file[kExtraFlagsOffset])}};
}

Parsed<std::vector<std::uint8_t>> EncodeGzip(std::span<const std::uint8_t> original,
                                             const GzipLayout &layout,
                                             std::span<const std::uint8_t> data)
{
    if (layout.header_size > original.size())
        return Problem{"gzip: header runs past the end of the file"};
    std::vector<std::uint8_t> out(
        original.begin(), original.begin() + static_cast<std::ptrdiff_t>(layout.header_size));
    // Raw deflate, since the header and the trailer are written here.
    if (Parsed<void> deflated = Deflate(data, layout.level, DeflateFormat::Raw, out); !deflated)
        return Problem{deflated.error()};
    AppendLe(out, Crc32(data), 4);
    AppendLe(out, data.size(), 4); // ISIZE: the length modulo 2^32
    return out;
}

} // namespace tavrel
