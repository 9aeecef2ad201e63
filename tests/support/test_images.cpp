#include "tests/support/test_images.h"

#include "core/byte_codec.h"

namespace tavrel {

void PutName(std::vector<std::uint8_t> &bytes, std::size_t position, std::string_view name)
{
    for (std::size_t i = 0; i < 10; ++i)
        bytes[position + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
}

std::vector<std::uint8_t> GensHeader(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size, 0x11);
    bytes[0] = 'G';
    bytes[1] = 'S';
    bytes[2] = 'T';
    return bytes;
}

std::vector<std::uint8_t> Unmarked(std::vector<std::uint8_t> bytes)
{
    for (std::size_t i = 0; i < 3 && i < bytes.size(); ++i)
        bytes[i] = 0;
    return bytes;
}

std::vector<std::uint8_t> Sf2Image(std::size_t size, std::size_t base)
{
    std::vector<std::uint8_t> bytes = GensHeader(size);
    constexpr std::string_view kNames[] = {"BOWIE", "SARAH", "CHESTER", "JAHA", "KAZIN", "SLADE"};
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        PutName(bytes, base + 56 * i, kNames[i]);
    if (base + 3654 + 64 <= size) {
        WriteBe32(std::span(bytes).subspan(base + 3584).first<4>(), 100000);
        bytes[base + 3652] = 0;
        bytes[base + 3653] = 2;
        for (std::size_t i = 0; i < 64; ++i)
            bytes[base + 3654 + i] = i < 2 ? static_cast<std::uint8_t>(10 + i) : 0x7F;
    }
    return bytes;
}

std::vector<std::uint8_t> SfImage(std::size_t size, std::size_t base)
{
    std::vector<std::uint8_t> bytes = GensHeader(size);
    constexpr std::string_view kNames[] = {"Max", "Lowe", "Ken", "Luke", "Tao"};
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        PutName(bytes, base + 40 * i, kNames[i]);
    if (base >= 4)
        WriteBe32(std::span(bytes).subspan(base - 4).first<4>(), 1234);
    return bytes;
}

} // namespace tavrel
