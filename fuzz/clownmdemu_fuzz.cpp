// ClownMDEmu's states: any bytes, and the magic before a RAM of the fuzzer's
// bytes and a rest of any length, the RAM cut short or not.
#include "fuzz/container_fuzz.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace tavrel;

namespace {

// A well-formed file of this kind from the fuzzer's bytes, or one cut short.
test_files::Bytes BuildFile(FuzzedDataProvider &provider)
{
    const std::size_t rest = provider.ConsumeIntegralInRange<std::size_t>(0, 64);
    const bool cut = provider.ConsumeBool();
    test_files::Bytes file =
        test_files::ClownMdEmuState(RamFrom(provider.ConsumeRemainingBytes<std::uint8_t>()), rest);
    if (cut)
        file.resize(file.size() / 2);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return FuzzContainer(data, size, BuildFile);
}
