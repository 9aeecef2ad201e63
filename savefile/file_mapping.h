#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// A regular file's bytes mapped read-only into memory, to look at a few parts
// of a large file without reading all of it.
//
// Another program may cut the file shorter while it is mapped (an emulator
// that rewrites its state in place empties it first), and reading a page past
// the new end would kill the process (SIGBUS); so would a page the disk fails
// to deliver. Here such a page reads as zeros instead, and Torn() tells that
// what was read cannot be trusted.
class FileMapping
{
public:
    // Maps the first `length` bytes of the open file. None for an empty file,
    // when too many mappings are open already, or where the system maps no
    // files; the caller then reads the file instead.
    static std::optional<FileMapping> Map(int descriptor, std::size_t length);

    FileMapping(FileMapping &&other) noexcept;
    FileMapping &operator=(FileMapping &&other) = delete;
    FileMapping(const FileMapping &) = delete;
    FileMapping &operator=(const FileMapping &) = delete;
    ~FileMapping();

    std::span<const std::uint8_t> Bytes() const;
    // True once a page of the mapping could not be read from the file.
    bool Torn() const;

private:
    explicit FileMapping(std::size_t slot)
        : slot_(slot)
    {
    }

    std::size_t slot_; // the guarded range this mapping holds; none once moved from
};
