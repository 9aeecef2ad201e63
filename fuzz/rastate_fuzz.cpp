// RetroArch's RASTATE: any bytes, and blocks of any ids, lengths and order
// around a core state of any emulator.
#include "fuzz/container_fuzz.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

using namespace tavrel;

namespace {

// kind picks the emulator whose state wraps the RAM; any value past 2 gives the Mednafen state, so
// the caller's range of 0-3 reaches each of the four once.
test_files::Bytes CoreState(int kind, const test_files::Bytes &ram)
{
    using namespace test_files;
    switch (kind) {
    case 0:
        return GenesisPlusGxState(ram, 64);
    case 1:
        return BlastEmState({{1, Filler(8, 1)}, BlastEmRam(ram)}, false, 64);
    case 2:
        return PicoDriveState({{1, Filler(8, 2)}, {2, ram}}, true, 64);
    default:
        return MednafenState({{"MAIN", {{"work_ram", ram}}}});
    }
}

// A well-formed file of this kind from the fuzzer's bytes.
test_files::Bytes BuildFile(FuzzedDataProvider &provider)
{
    const bool end_block = provider.ConsumeBool();
    // Ids are four characters, the short ones padded with a space; "END " and "MEM " appear among
    // the random blocks too, so early end blocks and several memory blocks are reached.
    static const std::string kIds[] = {"MEM ", "ACHV", "RPLY", "END ", "XTRA"};
    std::vector<test_files::Block> blocks;
    const int count = provider.ConsumeIntegralInRange(0, 5);
    for (int i = 0; i < count; ++i) {
        const std::string &id = kIds[provider.ConsumeIntegralInRange(0, 4)];
        blocks.push_back(
            {id, provider.ConsumeBytes<std::uint8_t>(provider.ConsumeIntegralInRange(0, 40))});
    }
    // The inserted MEM block holds a whole core state built around the remaining bytes as RAM; at
    // places it before, between or after the random blocks.
    if (provider.ConsumeBool()) {
        const std::size_t at = provider.ConsumeIntegralInRange<std::size_t>(0, blocks.size());
        // The emulator is drawn before the RAM, because the RAM takes every byte that is left.
        const int kind = provider.ConsumeIntegralInRange(0, 3);
        const test_files::Bytes ram = RamFrom(provider.ConsumeRemainingBytes<std::uint8_t>());
        blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(at),
                      {"MEM ", CoreState(kind, ram)});
    }
    return test_files::Rastate(blocks, end_block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return FuzzContainer(data, size, BuildFile);
}
