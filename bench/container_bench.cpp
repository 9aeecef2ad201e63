// Opening and saving a 1 MB compressed save state against zlib alone
// inflating and deflating the same bytes. Every iteration times both;
// "vs_zlib" is our time over zlib's (the goal: at most 1.5).
#include "formats/container.h"
#include "tests/support/container_files.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <random>

namespace tavrel {

namespace {

using namespace test_files;

constexpr std::size_t kStateSize = 0xFD000; // what Genesis Plus GX's libretro core saves
constexpr std::size_t kChunkSize = 131072;  // RetroArch's
constexpr int kPicoDriveLevel = 9;

// A Genesis Plus GX state that compresses about as well as a real one: the
// RAM, then video memory and the rest in blocks of noise, patterns and zeros.
Bytes RealisticState()
{
    Bytes state = GenesisPlusGxState(TestRam(), kStateSize - 16 - kRamBytes);
    std::mt19937 random(7);
    for (std::size_t i = 16 + kRamBytes; i < state.size(); ++i) {
        const std::size_t block = i / 4096;
        state[i] = block % 3 == 0   ? static_cast<std::uint8_t>(random())
                   : block % 3 == 1 ? static_cast<std::uint8_t>(i % 64 < 8 ? i / 64 : 0)
                                    : 0;
    }
    return state;
}

const Bytes &RzipFile()
{
    static const Bytes file = Rzip(Rastate(RealisticState()), kChunkSize);
    return file;
}

const Bytes &GzipFile()
{
    static const Bytes file =
        Gzip(RealisticState(), {.name = "slot.gp0", .level = kPicoDriveLevel});
    return file;
}

std::size_t GetLe32(const Bytes &bytes, std::size_t pos)
{
    return bytes[pos] | bytes[pos + 1] << 8 | bytes[pos + 2] << 16 |
           std::size_t{bytes[pos + 3]} << 24;
}

std::size_t GetLe64(const Bytes &bytes, std::size_t pos)
{
    return GetLe32(bytes, pos) | GetLe32(bytes, pos + 4) << 32;
}

template <typename Work> double Seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

enum class Edits { None, One, EveryChunk };

// DecodeFile, the edits in the RAM or across the whole image, EncodeFile.
void OpenAndSave(const Bytes &file, Edits edits)
{
    Parsed<DecodedFile> decoded = DecodeFile(file);
    DecodedFile &opened = *decoded;
    if (edits == Edits::One)
        opened.image[*opened.container.ram + kRamGold + 1] ^= 1;
    if (edits == Edits::EveryChunk) {
        for (std::size_t i = kChunkSize / 2; i < opened.image.size(); i += kChunkSize)
            opened.image[i] ^= 1;
    }
    const Parsed<EncodedFile> saved = EncodeFile(opened.container, opened.image);
    benchmark::DoNotOptimize(saved->Bytes().data());
}

// zlib alone: the chunks inflated into the data, then the data deflated
// chunk by chunk at RetroArch's level into a new file.
void ZlibRzip(const Bytes &file)
{
    const std::size_t total = GetLe64(file, 12);
    Bytes data(total);
    for (std::size_t pos = 20, begin = 0; pos < file.size(); begin += kChunkSize) {
        const std::size_t length = GetLe32(file, pos);
        uLongf size = std::min(kChunkSize, total - begin);
        uncompress(data.data() + begin, &size, file.data() + pos + 4, length);
        pos += 4 + length;
    }
    Bytes packed(20 + (total / kChunkSize + 1) * (4 + compressBound(kChunkSize)));
    std::size_t end = 20;
    for (std::size_t begin = 0; begin < total; begin += kChunkSize) {
        uLongf size = packed.size() - end - 4;
        compress2(packed.data() + end + 4, &size, data.data() + begin,
                  std::min(kChunkSize, total - begin), 6);
        end += 4 + size;
    }
    benchmark::DoNotOptimize(packed.data());
}

// zlib alone: the gzip stream inflated and deflated again at its level.
void ZlibGzip(const Bytes &file)
{
    const Bytes data = Gunzip(file);
    z_stream stream{};
    deflateInit2(&stream, kPicoDriveLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes packed(deflateBound(&stream, data.size()));
    stream.next_in = const_cast<Bytef *>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    benchmark::DoNotOptimize(packed.data());
}

void BM_OpenSave(benchmark::State &state, Compression compression, Edits edits)
{
    const Bytes &file = compression == Compression::Rzip ? RzipFile() : GzipFile();
    double ours = 0;
    double zlib = 0;
    for (auto _ : state) {
        const double seconds = Seconds([&] { OpenAndSave(file, edits); });
        zlib +=
            Seconds([&] { compression == Compression::Rzip ? ZlibRzip(file) : ZlibGzip(file); });
        ours += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["file_KiB"] = static_cast<double>(file.size()) / 1024;
    state.counters["vs_zlib"] = ours / zlib;
}

BENCHMARK_CAPTURE(BM_OpenSave, rzip_unchanged, Compression::Rzip, Edits::None)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSave, rzip_one_edit, Compression::Rzip, Edits::One)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSave, rzip_every_chunk_edited, Compression::Rzip, Edits::EveryChunk)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSave, gzip_unchanged, Compression::Gzip, Edits::None)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenSave, gzip_one_edit, Compression::Gzip, Edits::One)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace tavrel
