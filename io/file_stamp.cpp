#include "io/file_stamp.h"

#include <algorithm>
#include <cstring>

namespace tavrel {

// The rounds and constants of XXH64: four independent lanes, so that their
// multiplications overlap, each round mixing a word in with a rotation that
// carries its high bits down.
namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4F;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63;
constexpr std::size_t kWord = sizeof(std::uint64_t);

std::uint64_t RotateLeft(std::uint64_t value, int bits)
{
    return value << bits | value >> (64 - bits);
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t word)
{
    return RotateLeft(lane + word * kPrime2, 31) * kPrime1;
}

// One multiplication a word instead of XXH64's two, for twice the speed: the
// rotation still carries every bit of a word into the lane's next product.
std::uint64_t FastRound(std::uint64_t lane, std::uint64_t word)
{
    return RotateLeft(lane + word, 31) * kPrime1;
}

std::uint64_t Merge(std::uint64_t hash, std::uint64_t lane)
{
    return (hash ^ Round(0, lane)) * kPrime1 + kPrime4;
}

std::uint64_t LoadWord(const std::uint8_t *at, std::size_t count)
{
    std::uint64_t word = 0;
    std::memcpy(&word, at, count);
    return word;
}

} // namespace

void ContentHasher::AddBlocks(std::span<const std::uint8_t> blocks)
{
    // Local copies: the bytes may alias the lanes as far as the compiler knows.
    std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
    for (const std::uint8_t *at = blocks.data(); at != blocks.data() + blocks.size();
         at += kBlock) {
        a = FastRound(a, LoadWord(at, kWord));
        b = FastRound(b, LoadWord(at + kWord, kWord));
        c = FastRound(c, LoadWord(at + 2 * kWord, kWord));
        d = FastRound(d, LoadWord(at + 3 * kWord, kWord));
    }
    lanes_ = {a, b, c, d};
}

void ContentHasher::Add(std::span<const std::uint8_t> bytes)
{
    // memcpy may not be handed the null data of an empty span.
    if (bytes.empty())
        return;
    total_ += bytes.size();
    if (pending_size_ > 0) {
        const std::size_t taken = std::min(kBlock - pending_size_, bytes.size());
        std::memcpy(pending_.data() + pending_size_, bytes.data(), taken);
        pending_size_ += taken;
        bytes = bytes.subspan(taken);
        if (pending_size_ < kBlock)
            return;
        AddBlocks(pending_);
        pending_size_ = 0;
    }
    const std::size_t whole = bytes.size() - bytes.size() % kBlock;
    AddBlocks(bytes.first(whole));
    bytes = bytes.subspan(whole);
    if (!bytes.empty())
        std::memcpy(pending_.data(), bytes.data(), bytes.size());
    pending_size_ = bytes.size();
}

std::uint64_t ContentHasher::Finish() const
{
    std::uint64_t hash = RotateLeft(lanes_[0], 1) + RotateLeft(lanes_[1], 7) +
                         RotateLeft(lanes_[2], 12) + RotateLeft(lanes_[3], 18);
    for (const std::uint64_t lane : lanes_)
        hash = Merge(hash, lane);
    hash += total_;
    for (std::size_t at = 0; at < pending_size_; at += kWord) {
        const std::uint64_t word =
            LoadWord(pending_.data() + at, std::min(kWord, pending_size_ - at));
        hash = RotateLeft(hash ^ Round(0, word), 27) * kPrime1 + kPrime4;
    }
    hash ^= hash >> 33;
    hash *= kPrime2;
    hash ^= hash >> 29;
    hash *= kPrime3;
    return hash ^ hash >> 32;
}

std::uint64_t ContentHash(std::span<const std::uint8_t> bytes)
{
    ContentHasher hasher;
    hasher.Add(bytes);
    return hasher.Finish();
}

} // namespace tavrel
