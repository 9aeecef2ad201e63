// RetroArch's rzip: any bytes, and well-formed files of any chunk size and
// level holding any content, or a Genesis Plus GX state with or without its
// RASTATE wrapper.
#include "fuzz/container_fuzz.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace tavrel;

namespace {

// A well-formed file of this kind from the fuzzer's bytes.
test_files::Bytes BuildFile(FuzzedDataProvider &provider)
{
    const int content_kind = provider.ConsumeIntegralInRange(0, 2);
    // At most a few hundred chunks, each a zlib stream of its own.
    const auto chunk_size =
        provider.ConsumeIntegralInRange<std::uint32_t>(content_kind > 0 ? 256 : 1, 0x5000);
    const int level = provider.ConsumeIntegralInRange(0, 9);
    test_files::Bytes content = provider.ConsumeRemainingBytes<std::uint8_t>();
    if (content_kind > 0)
        content = test_files::GenesisPlusGxState(RamFrom(content), content.size());
    if (content_kind > 1)
        content = test_files::Rastate(content);
    return test_files::Rzip(content, chunk_size, level);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return FuzzContainer(data, size, BuildFile);
}
