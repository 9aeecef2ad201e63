// BlastEm's native states, with and without the ident: any bytes, and
// sections of any ids and sizes around a RAM section or none.
#include "fuzz/container_fuzz.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace tavrel;

namespace {

// A well-formed file of this kind from the fuzzer's bytes.
test_files::Bytes BuildFile(FuzzedDataProvider &provider)
{
    const bool ident = provider.ConsumeBool();
    const std::size_t padding = provider.ConsumeIntegralInRange(0, 16);
    std::vector<test_files::Section> sections;
    const int count = provider.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i) {
        const auto id = provider.ConsumeIntegralInRange<std::uint16_t>(0, 16);
        sections.push_back(
            {id, provider.ConsumeBytes<std::uint8_t>(provider.ConsumeIntegralInRange(0, 40))});
    }
    if (provider.ConsumeBool()) {
        const std::size_t at = provider.ConsumeIntegralInRange<std::size_t>(0, sections.size());
        sections.insert(
            sections.begin() + static_cast<std::ptrdiff_t>(at),
            test_files::BlastEmRam(RamFrom(provider.ConsumeRemainingBytes<std::uint8_t>())));
    }
    return test_files::BlastEmState(sections, ident, padding);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return FuzzContainer(data, size, BuildFile);
}
