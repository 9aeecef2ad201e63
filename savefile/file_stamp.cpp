/*
 * Hashes byte content in fixed blocks spread over independent 64-bit lanes, buffering a partial
 * block in pending_ between calls so that splitting the input differently gives the same hash.
 * Finish folds the byte count, every lane and the buffered tail into one value without changing
 * state, so more Add calls may follow it. ContentHash runs both steps over one buffer.
 */
#include "savefile/file_stamp.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
constexpr std::size_t kWord = sizeof(std::uint64_t);

std::uint64_t Mix(std::uint64_t lane, std::uint64_t word)
{
    lane = (lane ^ word) * kMultiplier;
    return lane ^ (lane >> 29);
}

std::uint64_t LoadWord(const std::uint8_t *at, std::size_t count)
{
    // Starting from zero leaves the bytes past count zero, for the short last word of a tail.
    std::uint64_t word = 0;
    std::memcpy(&word, at, count);
    return word;
}

} // namespace

// The lanes are independent, so that their multiplications overlap.
void ContentHasher::AddBlock(const std::uint8_t *block)
{
    for (std::size_t lane = 0; lane < kLanes; ++lane)
        lanes_[lane] = Mix(lanes_[lane], LoadWord(block + lane * kWord, kWord));
}

void ContentHasher::Add(std::span<const std::uint8_t> bytes)
{
    // memcpy may not be handed the null data of an empty span.
    if (bytes.empty())
        return;
    // Counting every byte lets Finish tell apart tails that differ only by trailing zero bytes,
    // which LoadWord pads alike.
    total_ += bytes.size();
    if (pending_size_ > 0) {
        const std::size_t taken = std::min(kBlock - pending_size_, bytes.size());
        std::memcpy(pending_.data() + pending_size_, bytes.data(), taken);
        pending_size_ += taken;
        bytes = bytes.subspan(taken);
        if (pending_size_ < kBlock)
            return;
        AddBlock(pending_.data());
        pending_size_ = 0;
    }
    for (; bytes.size() >= kBlock; bytes = bytes.subspan(kBlock))
        AddBlock(bytes.data());
    if (!bytes.empty())
        std::memcpy(pending_.data(), bytes.data(), bytes.size());
    pending_size_ = bytes.size();
}

std::uint64_t ContentHasher::Finish() const
{
    std::uint64_t hash = total_ * kMultiplier;
    for (const std::uint64_t lane : lanes_)
        hash = Mix(hash, lane);
    // A tail of 11 bytes mixes two words, of 8 bytes and then 3.
    for (std::size_t at = 0; at < pending_size_; at += kWord)
        hash = Mix(hash, LoadWord(pending_.data() + at, std::min(kWord, pending_size_ - at)));
    return hash;
}

std::uint64_t ContentHash(std::span<const std::uint8_t> bytes)
{
    ContentHasher hasher;
    hasher.Add(bytes);
    return hasher.Finish();
}
