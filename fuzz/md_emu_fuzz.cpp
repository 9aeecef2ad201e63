// MD.emu's state files: any bytes, and well-formed files, compressed or not,
// holding a Genesis Plus GX 1.5 state or any content.
#include "fuzz/container_fuzz.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace tavrel;

namespace {

// A well-formed file of this kind from the fuzzer's bytes.
test_files::Bytes BuildFile(FuzzedDataProvider &provider)
{
    const bool compressed = provider.ConsumeBool();
    const bool genesis_plus_gx = provider.ConsumeBool();
    test_files::Bytes content = provider.ConsumeRemainingBytes<std::uint8_t>();
    if (!genesis_plus_gx)
        return test_files::MdEmuFile(content, compressed);
    test_files::Bytes state;
    test_files::Put(state, "GENPLUS-GX 1.5.3");
    test_files::Put(state, RamFrom(content));
    test_files::Put(state, content);
    return test_files::MdEmuFile(state, compressed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return FuzzContainer(data, size, BuildFile);
}
