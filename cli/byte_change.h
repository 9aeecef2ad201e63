#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavrel {

// One byte that an edit changed, at its offset in the file.
struct ByteChange
{
    std::size_t offset = 0;
    std::uint8_t before = 0;
    std::uint8_t after = 0;
};

// The bytes that differ between two buffers of the same length, in order.
std::vector<ByteChange> ChangedBytes(std::span<const std::uint8_t> before,
                                     std::span<const std::uint8_t> after);

// The bytes of an image where an edit may write, kept before it, so that what
// it changed can be listed afterwards without a copy of the whole image.
class KeptBytes
{
public:
    // Keeps length bytes from offset, which lie inside the image; the parts
    // kept may overlap.
    void Keep(std::span<const std::uint8_t> image, std::size_t offset, std::size_t length);
    // The kept bytes that the image now holds differently, in order, each once.
    std::vector<ByteChange> Changes(std::span<const std::uint8_t> image) const;

private:
    struct Part
    {
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Part> parts_;
};

// "10C84: 00 -> 03"
std::string FormatByteChange(const ByteChange &change);

} // namespace tavrel
