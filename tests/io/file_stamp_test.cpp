#include "io/file_stamp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tavrel {

namespace {

std::vector<std::uint8_t> Bytes(std::size_t size)
{
    std::mt19937 random(9);
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t &byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// The editor hashes a file whole when it loads it and a piece at a time when
// it reads it again before a save: both must agree, or every save of a large
// file would ask whether to overwrite it.
TEST(ContentHash, PiecesOfAnySizeHashAsTheWhole)
{
    const std::vector<std::uint8_t> bytes = Bytes(1000);
    const std::span<const std::uint8_t> all(bytes);
    const std::uint64_t whole = ContentHash(all);
    for (const std::size_t piece : {1u, 3u, 7u, 31u, 32u, 33u, 64u, 100u, 999u}) {
        SCOPED_TRACE(piece);
        ContentHasher hasher;
        for (std::size_t at = 0; at < all.size(); at += piece)
            hasher.Add(all.subspan(at, std::min(piece, all.size() - at)));
        hasher.Add({});
        EXPECT_EQ(hasher.Finish(), whole);
    }
}

// One byte changed anywhere, a byte more or less, or two blocks swapped: the
// changes a rewrite that kept the stamp could make.
TEST(ContentHash, ChangesShow)
{
    const std::vector<std::uint8_t> bytes = Bytes(1000);
    const std::uint64_t hash = ContentHash(bytes);
    for (const std::size_t at : {0u, 1u, 31u, 32u, 500u, 991u, 992u, 999u}) {
        std::vector<std::uint8_t> changed = bytes;
        changed[at] ^= 1;
        EXPECT_NE(ContentHash(changed), hash) << at;
    }
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_NE(ContentHash(longer), hash);
    EXPECT_NE(ContentHash(std::span(bytes).first(999)), hash);
    std::vector<std::uint8_t> swapped = bytes;
    std::swap_ranges(swapped.begin(), swapped.begin() + 32, swapped.begin() + 32);
    EXPECT_NE(ContentHash(swapped), hash);
    EXPECT_NE(ContentHash(std::vector<std::uint8_t>(64, 0)),
              ContentHash(std::vector<std::uint8_t>(65, 0)));
}

// The hash takes a file's tail, the bytes after its last whole word, apart
// from the rest: a rewrite that kept the stamp and changed only those bytes
// must show at every length, whatever block and word the tail falls in.
TEST(ContentHash, TheLastBytesShowAtEveryLength)
{
    for (std::size_t size = 1; size <= 72; ++size) {
        const std::size_t tail = size % 8;
        const std::vector<std::uint8_t> bytes = Bytes(size);
        const std::uint64_t hash = ContentHash(bytes);
        for (std::size_t at = size - tail; at < size; ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                std::vector<std::uint8_t> changed = bytes;
                changed[at] ^= static_cast<std::uint8_t>(1 << bit);
                EXPECT_NE(ContentHash(changed), hash)
                    << "length " << size << ", byte " << at << ", bit " << bit;
            }
        }
    }
}

} // namespace

} // namespace tavrel
