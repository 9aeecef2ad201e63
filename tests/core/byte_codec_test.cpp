/*
 * Checks the big-endian 16- and 24-bit codec: reads treat the first byte as the most significant,
 * and writes store only the low 16 or 24 bits of the value, touching only the bytes of the span
 * they are given.
 */
#include "core/byte_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace tavrel {

namespace {

TEST(ByteCodec, ReadsHighByteFirst)
{
    const std::array<std::uint8_t, 2> hp{0x01, 0x2C};
    EXPECT_EQ(ReadBe16(hp), 300);
    const std::array<std::uint8_t, 2> top{0xFF, 0xFE};
    EXPECT_EQ(ReadBe16(top), 65534);

    const std::array<std::uint8_t, 3> gold{0x01, 0x86, 0xA0};
    EXPECT_EQ(ReadBe24(gold), 100000u);
    const std::array<std::uint8_t, 3> most{0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ReadBe24(most), 16777215u);
}

TEST(ByteCodec, WritesLowBitsHighByteFirst)
{
    struct Case
    {
        std::uint32_t value;
        std::array<std::uint8_t, 3> be24;
    };
    const Case cases[] = {
        {999, {0x00, 0x03, 0xE7}},
        {100000, {0x01, 0x86, 0xA0}},
        {16777216, {0x00, 0x00, 0x00}}, // bit 24 is dropped
        {0x12345678, {0x34, 0x56, 0x78}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        std::array<std::uint8_t, 3> out{0xAA, 0xAA, 0xAA};
        WriteBe24(out, c.value);
        EXPECT_EQ(out, c.be24);

        std::array<std::uint8_t, 2> out16{0xAA, 0xAA};
        WriteBe16(out16, c.value);
        // The 16-bit write must produce the last two bytes of the 24-bit write. For example,
        // 100000 (0x0186A0) gives 0x86 0xA0, and 0x12345678 gives 0x56 0x78.
        EXPECT_EQ(out16, (std::array<std::uint8_t, 2>{c.be24[1], c.be24[2]}));
    }
}

TEST(ByteCodec, WritesOnlyItsOwnBytes)
{
    std::array<std::uint8_t, 5> bytes{0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    WriteBe16(std::span(bytes).subspan(1).first<2>(), 0x1234);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 5>{0xAA, 0x12, 0x34, 0xAA, 0xAA}));
    WriteBe24(std::span(bytes).subspan(2).first<3>(), 0x010203);
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 5>{0xAA, 0x12, 0x01, 0x02, 0x03}));
}

// ReadBe16 can be evaluated at compile time, so this decode of 0x03E7 as 999 is checked during the
// build.
static_assert(ReadBe16(std::array<std::uint8_t, 2>{0x03, 0xE7}) == 999);

} // namespace

} // namespace tavrel
