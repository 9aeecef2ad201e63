// The roster name search against glibc memmem on the same buffer: random bytes
// with the name planted at the very end, so both scan everything.
#include "savefile/roster.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

namespace tavrel {

namespace {

constexpr std::string_view kName = "BOWIE";

// Keeps one buffer and refills it only when a different size is asked for. The generator is seeded
// with the size, so a given size always yields the same bytes. The name overwrites the last five
// bytes, so both searches scan to the end unless random bytes spell it earlier.
const std::vector<std::uint8_t> &Image(std::size_t size)
{
    static std::size_t made_size = 0;
    static std::vector<std::uint8_t> bytes;
    if (made_size != size) {
        bytes.resize(size);
        std::mt19937_64 random(size);
        // Fills whole 8-byte words only. Both benchmark sizes are multiples of 8, so every byte is
        // random before the name goes in.
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            const std::uint64_t word = random();
            std::memcpy(bytes.data() + i, &word, 8);
        }
        std::memcpy(bytes.data() + size - kName.size(), kName.data(), kName.size());
        made_size = size;
    }
    return bytes;
}

std::size_t Memmem(const std::vector<std::uint8_t> &bytes)
{
    // Gives the offset of the first match, measured from the buffer start.
    const void *hit = memmem(bytes.data(), bytes.size(), kName.data(), kName.size());
    return static_cast<std::size_t>(static_cast<const std::uint8_t *>(hit) - bytes.data());
}

// Measures the wall time of one call. DoNotOptimize keeps the result, so the search cannot be
// optimised away.
template <typename Search> double Seconds(Search search)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(search());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times both searches in every iteration; "vs_memmem" is our throughput as a
// fraction of memmem's.
void BM_FindName(benchmark::State &state)
{
    const std::vector<std::uint8_t> &bytes = Image(static_cast<std::size_t>(state.range(0)));
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        const double seconds = Seconds([&] { return *FindName(bytes, kName, 0); });
        theirs += Seconds([&] { return Memmem(bytes); });
        ours += seconds;
        // Only our search's time becomes the iteration time under UseManualTime. memmem's time is
        // only summed for the ratio.
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    // This is a time ratio. A value of 0.5 means our search took twice as long as memmem, that is,
    // half its throughput.
    state.counters["vs_memmem"] = theirs / ours;
}

void BM_Memmem(benchmark::State &state)
{
    const std::vector<std::uint8_t> &bytes = Image(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Memmem(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The small case is 143360 bytes. The large case is 256 MiB: 256 shifted left by 20.
constexpr std::int64_t kGensState = 140 * 1024;
constexpr std::int64_t kLarge = std::int64_t{256} << 20;

BENCHMARK(BM_FindName)->Arg(kGensState)->Arg(kLarge)->UseManualTime();
// Times memmem alone with automatic timing, as a baseline beside BM_FindName.
BENCHMARK(BM_Memmem)->Arg(kGensState)->Arg(kLarge);

} // namespace

} // namespace tavrel
