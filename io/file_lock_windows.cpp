#include "io/file_lock.h"

#include "io/windows_files.h"

#include <thread>

#include <io.h>
#include <windows.h>

namespace tavrel {

namespace {

constexpr std::chrono::milliseconds kRetryEvery(2);

// The lock is on one byte far past the end of any save state: Windows' locks
// keep every other program from the bytes they cover, and an emulator must
// still read and write the file while Tavrel holds it.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0xFFFFFFF0;

enum class Taken { yes, busy, unsupported };

Taken TakeUntil(HANDLE handle, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        OVERLAPPED at{};
        at.Offset = kLockOffsetLow;
        at.OffsetHigh = kLockOffsetHigh;
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
            return Taken::yes;
        if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING)
            return Taken::unsupported;
        if (std::chrono::steady_clock::now() >= deadline)
            return Taken::busy;
        std::this_thread::sleep_for(kRetryEvery);
    }
}

} // namespace

// Closing the file lets the lock go.
std::optional<FileLock> LockFile(const std::string &path, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Only a regular file is locked; a missing file is written anew, with
        // nothing to lock, and one this user may not write is never written.
        FileLock lock(OpenExisting(path, true));
        if (!lock.Held())
            return FileLock();
        switch (
            TakeUntil(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(lock.File()))), deadline)) {
        case Taken::busy:
            return std::nullopt;
        case Taken::unsupported:
            return FileLock();
        case Taken::yes:
            break;
        }
        // A lock taken on a file replaced in the meantime is taken again on
        // the new one.
        const std::optional<FileStamp> held = StampOfStream(lock.File());
        const std::optional<FileStamp> named = StampOfPath(path);
        if (held && named && held->SameFile(*named)) {
            lock.stamp_ = *held;
            return lock;
        }
    }
}

} // namespace tavrel
