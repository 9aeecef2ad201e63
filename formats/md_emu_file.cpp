/*
 * Recognises and rewrites MD.emu's length-prefixed state file. The first four bytes hold a signed
 * length whose magnitude must equal the rest of the file, and its sign tells a zlib body
 * (positive) from a plain one (negative). Decoding copies or inflates the rest within the limit;
 * encoding builds the body after four reserved bytes, then writes the length into them, negated
 * for a plain file.
 */
#include "formats/md_emu_file.h"

#include "core/byte_codec.h"
#include "formats/zlib_streams.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace tavrel {

namespace {

constexpr std::size_t kLengthSize = 4;
constexpr int kMdEmuLevel = 9;

// The length field's magnitude: the length of the rest of the file.
std::uint64_t Magnitude(std::span<const std::uint8_t, kLengthSize> field)
{
    // Widened to 64 bits before negating, so even the most negative field has a magnitude; FC FF
    // FF FF reads as -4, magnitude 4.
    const auto length = static_cast<std::int32_t>(ReadLe32(field));
    return static_cast<std::uint64_t>(length < 0 ? -std::int64_t{length} : std::int64_t{length});
}

// The signed length at the start; none when it does not name the rest of the
// file.
std::optional<std::int32_t> Length(std::span<const std::uint8_t> file)
{
    // At least one byte must follow the field, so a length of 0 never matches.
    if (file.size() <= kLengthSize ||
        Magnitude(file.first<kLengthSize>()) != file.size() - kLengthSize)
        return std::nullopt;
    return static_cast<std::int32_t>(ReadLe32(file.first<kLengthSize>()));
}

// A zlib header: deflate, a window of at most 32 KiB, its check bits right.
bool ZlibHeaderAt(std::span<const std::uint8_t> file, std::size_t at)
{
    // CM 8 in the low nibble, CINFO at most 7, and the two bytes as a big-endian number divisible
    // by 31: 0x78 0xDA passes, as 0x78DA is 31 × 998.
    return file.size() - at >= 2 && (file[at] & 0x0F) == 8 && (file[at] >> 4) <= 7 &&
           (file[at] << 8 | file[at + 1]) % 31 == 0;
}

} // namespace

bool IsMdEmuZlib(std::span<const std::uint8_t> file)
{
    const std::optional<std::int32_t> length = Length(file);
    return length && *length > 0 && ZlibHeaderAt(file, kLengthSize);
}

bool IsMdEmuPlain(std::span<const std::uint8_t> file)
{
    const std::optional<std::int32_t> length = Length(file);
    return length && *length < 0 && StartsWith(file.subspan(kLengthSize), "GENPLUS-GX ");
}

bool MayBeMdEmu(std::span<const std::uint8_t> head, std::uint64_t length)
{
    // Only the magnitude is checked, so this may pass a file that IsMdEmuZlib and IsMdEmuPlain
    // would both refuse.
    return head.size() >= kLengthSize && length > kLengthSize &&
           Magnitude(head.first<kLengthSize>()) == length - kLengthSize;
}

Parsed<MdEmuData> DecodeMdEmu(std::span<const std::uint8_t> file, std::size_t limit)
{
    const std::span<const std::uint8_t> rest = file.subspan(kLengthSize);
    // Whatever is not plain is inflated as zlib.
    if (IsMdEmuPlain(file)) {
        if (rest.size() > limit)
            return Problem{"MD.emu: state is over the limit"};
        return MdEmuData{{rest.begin(), rest.end()}, MdEmuLayout{.compressed = false}};
    }
    Parsed<std::vector<std::uint8_t>> data = InflateZlibUpTo(rest, limit);
    if (!data)
        return Problem{"MD.emu: " + data.error()};
    return MdEmuData{std::move(*data), MdEmuLayout{.compressed = true}};
}

Parsed<std::vector<std::uint8_t>> EncodeMdEmu(const MdEmuLayout &layout,
                                              std::span<const std::uint8_t> data)
{
    constexpr auto kLongest = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    std::vector<std::uint8_t> file(kLengthSize);
    if (layout.compressed) {
        if (Parsed<void> deflated = Deflate(data, kMdEmuLevel, DeflateFormat::Zlib, file);
            !deflated)
            return Problem{deflated.error()};
    } else {
        file.resize(kLengthSize + data.size());
        std::ranges::copy(data, file.begin() + kLengthSize);
    }
    const std::size_t rest = file.size() - kLengthSize;
    // The cap at the largest int32 also keeps the negated plain length in range.
    if (rest > kLongest)
        return Problem{"the state is too long for MD.emu"};
    // A plain body of 1000 bytes gives -1000, stored as the bytes 18 FC FF FF.
    const std::int64_t length = layout.compressed ? std::int64_t(rest) : -std::int64_t(rest);
    WriteLe32(std::span(file).first<kLengthSize>(), static_cast<std::uint32_t>(length));
    return file;
}

} // namespace tavrel
