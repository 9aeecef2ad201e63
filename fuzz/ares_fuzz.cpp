// ares's states: any bytes, and states of the builders' layout around a RAM of
// the fuzzer's bytes, with boards of any size, synchronised or not, the 68000
// at either region's clock, cut short or not.
#include "fuzz/container_fuzz.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace tavrel;

namespace {

// A well-formed file of this kind from the fuzzer's bytes, or one cut short.
test_files::Bytes BuildFile(FuzzedDataProvider &provider)
{
    const test_files::AresLayout layout{
        .board = provider.ConsumeIntegralInRange<std::size_t>(0, 0x4000),
        .synchronised = provider.ConsumeBool(),
        .cpu_rate = provider.ConsumeBool() ? 7670455u : 7600489u,
    };
    const bool cut = provider.ConsumeBool();
    test_files::Bytes file =
        test_files::AresState(RamFrom(provider.ConsumeRemainingBytes<std::uint8_t>()), layout);
    if (cut)
        file.resize(file.size() / 2);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return FuzzContainer(data, size, BuildFile);
}
