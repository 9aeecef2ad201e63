#include "formats/zlib_streams.h"

#include "core/byte_codec.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string_view>

namespace tavrel {

namespace {

// The most bytes one deflate byte can stand for (RFC 1951: 258 bytes from a
// 2-bit code, so about 1032 to 1); it caps a buffer sized from a claimed length.
constexpr std::size_t kMaxDeflateRatio = 1032;

constexpr std::size_t kMaxZlibLength = std::numeric_limits<uInt>::max();

// What InflateZlib makes room for first; the room doubles as it fills.
constexpr std::size_t kFirstRoom = std::size_t{64} << 10;

Bytef *Input(std::span<const std::uint8_t> in)
{
    // zlib never writes through next_in; its type just predates const.
    return const_cast<Bytef *>(in.data());
}

// "bad zlib stream (incorrect data check)": what zlib said of a failed call.
std::string ZlibMessage(const z_stream &stream, int result, std::string_view stream_name)
{
    if (result == Z_MEM_ERROR)
        return "out of memory";
    const char *reason = result == Z_NEED_DICT ? "it needs a dictionary"
                         : stream.msg          ? stream.msg
                                               : "unknown error";
    return "bad " + std::string(stream_name) + " (" + reason + ")";
}

// How an inflate into a growing buffer ended.
enum class Ended { stream_end, full, failed };

// Inflates stream onto out from out[start] on. The room after start doubles
// from `room` up to `cap` as the data fills it, so that memory follows the
// data rather than a size the file claims. A stream that is damaged or cut
// short fails, with the reason in problem ("zlib stream is cut short").
Ended InflateGrowing(z_stream &stream, std::vector<std::uint8_t> &out, std::size_t start,
                     std::size_t room, std::size_t cap, std::string_view stream_name,
                     std::string &problem)
{
    std::uint8_t spare = 0; // zlib wants a buffer even for no output
    for (;;) {
        out.resize(start + room);
        stream.next_out = room == 0 ? &spare : out.data() + start + stream.total_out;
        stream.avail_out = static_cast<uInt>(room - stream.total_out);
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
            return Ended::stream_end;
        if (result != Z_OK && result != Z_BUF_ERROR) {
            problem = ZlibMessage(stream, result, stream_name);
            return Ended::failed;
        }
        if (stream.avail_out != 0) {
            problem = std::string(stream_name) + " is cut short";
            return Ended::failed;
        }
        if (room == cap)
            return Ended::full;
        room = room <= cap / 2 ? room * 2 : cap;
    }
}

} // namespace

Parsed<void> InflateZlib(std::span<const std::uint8_t> in, std::size_t size,
                         std::vector<std::uint8_t> &out)
{
    if (in.size() > kMaxZlibLength || size > kMaxZlibLength)
        return Problem{"stream too large"};
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return Problem{"out of memory"};
    stream.next_in = Input(in);
    stream.avail_in = static_cast<uInt>(in.size());
    const std::size_t start = out.size();
    std::string problem;
    const Ended ended = InflateGrowing(stream, out, start, std::min(size, kFirstRoom), size,
                                       "zlib stream", problem);
    if (ended == Ended::full)
        problem = "zlib stream does not end within " + std::to_string(size) + " bytes";
    else if (ended == Ended::stream_end && stream.total_out != size)
        problem = "zlib stream inflates to " + std::to_string(stream.total_out) + " bytes, not " +
                  std::to_string(size);
    else if (ended == Ended::stream_end && stream.avail_in != 0)
        problem = std::to_string(stream.avail_in) + " bytes after the end of the zlib stream";
    inflateEnd(&stream);
    if (!problem.empty()) {
        out.resize(start);
        return Problem{std::move(problem)};
    }
    return {};
}

Parsed<std::vector<std::uint8_t>> InflateZlibUpTo(std::span<const std::uint8_t> in,
                                                  std::size_t limit)
{
    if (in.size() > kMaxZlibLength)
        return Problem{"stream too large"};
    // One byte past the limit tells a stream that ends at it from a longer one.
    const std::size_t ceiling = std::min(limit, kMaxZlibLength - 1) + 1;
    const std::size_t plausible =
        in.size() <= ceiling / kMaxDeflateRatio ? in.size() * kMaxDeflateRatio : ceiling;
    std::vector<std::uint8_t> out;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return Problem{"out of memory"};
    stream.next_in = Input(in);
    stream.avail_in = static_cast<uInt>(in.size());
    std::string problem;
    const Ended ended = InflateGrowing(stream, out, 0, std::min({plausible, ceiling, kFirstRoom}),
                                       ceiling, "zlib stream", problem);
    if (ended == Ended::full || (ended == Ended::stream_end && stream.total_out > limit))
        problem = "data is over the " + std::to_string(limit >> 20) + " MiB limit";
    else if (ended == Ended::stream_end && stream.avail_in != 0)
        problem = std::to_string(stream.avail_in) + " bytes after the end of the zlib stream";
    out.resize(stream.total_out);
    inflateEnd(&stream);
    if (!problem.empty())
        return Problem{std::move(problem)};
    return out;
}

Parsed<GzipMember> InflateGzip(std::span<const std::uint8_t> in, std::size_t limit)
{
    if (in.size() > kMaxZlibLength)
        return Problem{"stream too large"};
    // The trailer's length, when in is one member, sizes the buffer at once;
    // one byte past the limit tells a stream that ends at it from a longer one.
    const std::size_t claimed = in.size() >= 4 ? ReadLe32(in.last<4>()) : 0;
    const std::size_t ceiling = std::min(limit, kMaxZlibLength - 1) + 1;
    const std::size_t plausible =
        in.size() <= ceiling / kMaxDeflateRatio ? in.size() * kMaxDeflateRatio : ceiling;
    const std::size_t room = std::clamp<std::size_t>(claimed + 1, 1, std::min(plausible, ceiling));
    GzipMember member;
    std::vector<std::uint8_t> &out = member.data;

    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return Problem{"out of memory"};
    stream.next_in = Input(in);
    stream.avail_in = static_cast<uInt>(in.size());
    std::string problem;
    const Ended ended = InflateGrowing(stream, out, 0, room, ceiling, "stream", problem);
    if (ended == Ended::full || (ended == Ended::stream_end && stream.total_out > limit))
        problem = "data is over the " + std::to_string(limit >> 20) + " MiB limit";
    out.resize(stream.total_out);
    member.size = in.size() - stream.avail_in;
    inflateEnd(&stream);
    if (!problem.empty())
        return Problem{std::move(problem)};
    return member;
}

Parsed<void> Deflate(std::span<const std::uint8_t> data, int level, DeflateFormat format,
                     std::vector<std::uint8_t> &out)
{
    if (data.size() > kMaxZlibLength / 2)
        return Problem{"data too large"};
    z_stream stream{};
    const int window_bits = format == DeflateFormat::Raw ? -MAX_WBITS : MAX_WBITS;
    const int init = deflateInit2(&stream, level, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
    if (init != Z_OK)
        return Problem{zError(init)};
    const std::size_t start = out.size();
    const uLong bound = deflateBound(&stream, static_cast<uLong>(data.size()));
    out.resize(start + bound);
    stream.next_in = Input(data);
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data() + start;
    stream.avail_out = static_cast<uInt>(bound);
    const int result = deflate(&stream, Z_FINISH);
    const bool done = result == Z_STREAM_END;
    // Z_OK here would mean the bound was too small: out of buffer.
    const std::string problem = done         ? ""
                                : stream.msg ? stream.msg
                                             : zError(result == Z_OK ? Z_BUF_ERROR : result);
    out.resize(start + (done ? stream.total_out : 0));
    deflateEnd(&stream);
    if (!done)
        return Problem{problem};
    return {};
}

std::uint32_t Crc32(std::span<const std::uint8_t> data)
{
    return static_cast<std::uint32_t>(crc32_z(0, data.data(), data.size()));
}

} // namespace tavrel
