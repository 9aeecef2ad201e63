#pragma once

#include "io/file_stamp.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

namespace tavrel {

// Keeps other Tavrel processes from changing one save state while held: each
// takes it before reading a file it will write back and lets go once the new
// content is in place, so two edits of one file at once happen one after the
// other. It is the system's advisory lock, so any other program that takes it
// holds the file as well; emulators do not take it. An empty lock holds
// nothing: there was no file to lock, this user may not write it, or the
// system offers no lock there.
//
// On Windows a file held open cannot be replaced (short of the rename with
// POSIX semantics that only NTFS on Windows 10 has), so there the lock is a
// named semaphore of the file's identity, which holds nothing open, and the
// lock keeps no file open: File is null and the file is opened as any other.
class FileLock
{
public:
    FileLock() = default;
    explicit FileLock(std::FILE *file)
        : file_(file)
    {
    }
    ~FileLock();
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool Held() const
    {
#ifdef _WIN32
        return semaphore_ != nullptr;
#else
        return file_ != nullptr;
#endif
    }
    // The locked file itself, open unbuffered for reading and writing from
    // its start, so that the file is read as the very one locked; null when
    // nothing is held, and on Windows. Closed with the lock.
    std::FILE *File() const
    {
        return file_;
    }
    // The locked file as it was once locked; only while Held.
    const FileStamp &Stamp() const
    {
        return stamp_;
    }

private:
    friend std::optional<FileLock> LockFile(const std::string &path,
                                            std::chrono::milliseconds wait);

    std::FILE *file_ = nullptr;
    FileStamp stamp_;
#ifdef _WIN32
    void *semaphore_ = nullptr;
#endif
};

// Locks the file that path names now (links followed), waiting up to `wait`
// while another process holds it; none when the wait ran out. The lock is on
// the file, and a replace by rename puts a new file at the path: a lock taken
// on a file that was replaced in the meantime is let go and taken again on
// the new one.
std::optional<FileLock> LockFile(const std::string &path, std::chrono::milliseconds wait);

} // namespace tavrel
