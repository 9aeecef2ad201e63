#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct stat;

namespace tavrel {

// What tells one version of a file on the disk from another without reading
// it: the file itself (device and inode), its length and the time it was last
// written. A rewrite in place moves the time or the length; a replace by
// rename changes the inode.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_seconds = 0;
    std::int64_t modified_nanoseconds = 0;

    bool operator==(const FileStamp &) const = default;
    // The same file, whatever was written to it since.
    bool SameFile(const FileStamp &other) const
    {
        return device == other.device && inode == other.inode;
    }
};

#ifndef _WIN32
// The stamp of the file that status describes.
FileStamp StampOf(const struct ::stat &status);
#endif

// One version of a file as Tavrel read or wrote it. The hash tells a rewrite
// that left the stamp as it was: same length, within one tick of a coarse
// clock (file systems that keep whole seconds or two), or a tool that set the
// time back.
struct FileVersion
{
    FileStamp stamp;
    // ContentHash of the file's bytes; none when whoever read or wrote it
    // compares stamps only.
    std::optional<std::uint64_t> content;
};

// A fast 64-bit hash of bytes, to compare a file with the version read
// earlier. Not for hostile input: only a change made to collide goes unseen.
// Bytes added in pieces hash as the same bytes added at once.
class ContentHasher
{
public:
    void Add(std::span<const std::uint8_t> bytes);
    std::uint64_t Finish() const;

private:
    static constexpr std::size_t kLanes = 4;
    static constexpr std::size_t kBlock = kLanes * sizeof(std::uint64_t);

    // Whole blocks only.
    void AddBlocks(std::span<const std::uint8_t> blocks);

    std::array<std::uint64_t, kLanes> lanes_{0x60EA27EEADC0B5D6, 0xC2B2AE3D27D4EB4F, 0,
                                             0x61C8864E7A143579};
    std::array<std::uint8_t, kBlock> pending_{};
    std::size_t pending_size_ = 0;
    std::uint64_t total_ = 0;
};

std::uint64_t ContentHash(std::span<const std::uint8_t> bytes);

} // namespace tavrel
