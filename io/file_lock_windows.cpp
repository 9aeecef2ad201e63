#include "io/file_lock.h"

#include "io/windows_files.h"

#include <algorithm>
#include <string>
#include <utility>

#include <windows.h>

namespace tavrel {

namespace {

// The semaphore's name: one for each file, told by its volume and its number
// there, in this user's session.
std::wstring SemaphoreName(const FileStamp &stamp)
{
    return L"Local\\tavrel-lock-" + std::to_wstring(stamp.device) + L"-" +
           std::to_wstring(stamp.inode);
}

} // namespace

// The lock is a semaphore of one: unlike a mutex it is not taken again by the
// thread that holds it, and it goes with the last handle to it, so a program
// that ended without letting go holds the file no longer once no other waits.
std::optional<FileLock> LockFile(const std::string &path, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Only a regular file this user may write is locked: a missing file
        // is written anew, one that may not be written never is.
        std::FILE *file = OpenExisting(path, true);
        if (!file)
            return FileLock();
        const std::optional<FileStamp> stamp = StampOfStream(file);
        std::fclose(file);
        if (!stamp)
            return FileLock();
        FileLock lock;
        lock.semaphore_ = CreateSemaphoreW(nullptr, 1, 1, SemaphoreName(*stamp).c_str());
        if (!lock.semaphore_)
            return FileLock();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const DWORD waited = WaitForSingleObject(
            lock.semaphore_, static_cast<DWORD>(std::max<long long>(0, left.count())));
        if (waited != WAIT_OBJECT_0) {
            CloseHandle(std::exchange(lock.semaphore_, nullptr));
            return std::nullopt;
        }
        // A lock taken on a file replaced in the meantime is taken again on
        // the new one.
        const std::optional<FileStamp> named = StampOfPath(path);
        if (named && named->SameFile(*stamp))
            return lock;
    }
}

} // namespace tavrel
