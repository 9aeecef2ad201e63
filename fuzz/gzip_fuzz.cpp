// gzip: any bytes, and well-formed files with any header fields and level
// holding any content, a PicoDrive state or a Mednafen state.
#include "fuzz/container_fuzz.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace tavrel;

namespace {

// A well-formed file of this kind from the fuzzer's bytes.
test_files::Bytes BuildFile(FuzzedDataProvider &provider)
{
    test_files::GzipHeader header;
    header.name = provider.ConsumeRandomLengthString(16);
    header.name.erase(std::remove(header.name.begin(), header.name.end(), '\0'), header.name.end());
    header.comment = provider.ConsumeRandomLengthString(16);
    header.comment.erase(std::remove(header.comment.begin(), header.comment.end(), '\0'),
                         header.comment.end());
    header.extra = provider.ConsumeBytes<std::uint8_t>(provider.ConsumeIntegralInRange(0, 12));
    header.mtime = provider.ConsumeIntegral<std::uint32_t>();
    header.os = provider.ConsumeIntegralInRange(0, 255);
    header.header_crc = provider.ConsumeBool();
    header.level = provider.ConsumeIntegralInRange(0, 9);
    const int content_kind = provider.ConsumeIntegralInRange(0, 2);
    test_files::Bytes content = provider.ConsumeRemainingBytes<std::uint8_t>();
    if (content_kind == 1)
        content = test_files::PicoDriveState({{1, content}, {2, RamFrom(content)}});
    if (content_kind == 2)
        content = test_files::MednafenState(
            {{"MAIN", {{"work_ram", RamFrom(content)}}}, {"VDP", {{"vram", content}}}});
    return test_files::Gzip(content, header);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return FuzzContainer(data, size, BuildFile);
}
