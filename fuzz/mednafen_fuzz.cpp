// Mednafen's states: any bytes, and any preview size, sections and entries
// around a work_ram entry or none.
#include "fuzz/container_fuzz.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

using namespace tavrel;

namespace {

// A well-formed file of this kind from the fuzzer's bytes.
test_files::Bytes BuildFile(FuzzedDataProvider &provider)
{
    // The preview's width and height each stay between 0 and 24, so previews of zero size are
    // reached as well.
    const auto width = provider.ConsumeIntegralInRange<std::uint32_t>(0, 24);
    const auto height = provider.ConsumeIntegralInRange<std::uint32_t>(0, 24);
    // The same names serve for sections and entries, so a section may carry an entry's name and
    // the other way round; index 4 gives the empty name.
    static const std::string kNames[] = {"MAIN", "VDP", "work_ram", "zram", ""};
    std::vector<test_files::MednafenSection> sections;
    const int count = provider.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < count; ++i) {
        // At most four sections of at most three entries each, every entry holding up to 24 bytes
        // of the fuzzer's input.
        test_files::MednafenSection section{kNames[provider.ConsumeIntegralInRange(0, 4)], {}};
        const int entries = provider.ConsumeIntegralInRange(0, 3);
        for (int j = 0; j < entries; ++j)
            section.entries.push_back(
                {kNames[provider.ConsumeIntegralInRange(0, 4)],
                 provider.ConsumeBytes<std::uint8_t>(provider.ConsumeIntegralInRange(0, 24))});
        sections.push_back(section);
    }
    // The MAIN section with its work_ram entry takes every remaining byte, repeated by RamFrom to
    // the full RAM size; at runs from 0 to sections.size(), so it can go first, last or between
    // the others.
    if (provider.ConsumeBool()) {
        const std::size_t at = provider.ConsumeIntegralInRange<std::size_t>(0, sections.size());
        sections.insert(
            sections.begin() + static_cast<std::ptrdiff_t>(at),
            {"MAIN", {{"work_ram", RamFrom(provider.ConsumeRemainingBytes<std::uint8_t>())}}});
    }
    return test_files::MednafenState(sections, width, height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return FuzzContainer(data, size, BuildFile);
}
