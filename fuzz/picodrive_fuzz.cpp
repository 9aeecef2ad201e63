// PicoDrive's states: any bytes, and chunks of any ids and lengths around a
// RAM chunk or none, with or without the end marker and padding after it.
#include "fuzz/container_fuzz.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace tavrel;

namespace {

// A well-formed file of this kind from the fuzzer's bytes.
test_files::Bytes BuildFile(FuzzedDataProvider &provider)
{
    const bool end_marker = provider.ConsumeBool();
    const std::size_t padding = provider.ConsumeIntegralInRange(0, 16);
    std::vector<test_files::Chunk> chunks;
    const int count = provider.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i) {
        const auto id = provider.ConsumeIntegral<std::uint8_t>();
        chunks.push_back(
            {id, provider.ConsumeBytes<std::uint8_t>(provider.ConsumeIntegralInRange(0, 40))});
    }
    if (provider.ConsumeBool()) {
        const std::size_t at = provider.ConsumeIntegralInRange<std::size_t>(0, chunks.size());
        chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(at),
                      {2, RamFrom(provider.ConsumeRemainingBytes<std::uint8_t>())});
    }
    return test_files::PicoDriveState(chunks, end_marker, padding);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return FuzzContainer(data, size, BuildFile);
}
