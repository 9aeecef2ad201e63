#include "io/file_lock.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {

namespace {

constexpr std::chrono::milliseconds kRetryEvery(2);

bool IsRegular(const std::string &path)
{
    struct ::stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The regular file open at descriptor, while the path still names it.
std::optional<FileStamp> HeldAt(const std::string &path, int descriptor)
{
    struct ::stat held, named;
    if (fstat(descriptor, &held) != 0 || !S_ISREG(held.st_mode) ||
        stat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino)
        return std::nullopt;
    return StampOf(held);
}

// Opened for writing as well: a file this user may not write is never
// written back, and needs no lock. A pipe put in place of the file must not
// hold the open up: Linux never makes an open for reading and writing wait,
// elsewhere the open asks not to block (a regular file ignores that).
std::FILE *OpenForUpdate(const std::string &path)
{
#ifdef __linux__
    std::FILE *file = std::fopen(path.c_str(), "r+be"); // e: close on exec
#else
    const int descriptor = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    std::FILE *file = fdopen(descriptor, "r+b");
    if (!file)
        close(descriptor);
#endif
    if (file)
        std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

enum class Taken { yes, busy, unsupported };

Taken TakeUntil(int descriptor, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return Taken::yes;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return Taken::unsupported;
        if (std::chrono::steady_clock::now() >= deadline)
            return Taken::busy;
        std::this_thread::sleep_for(kRetryEvery);
    }
}

} // namespace

std::optional<FileLock> LockFile(const std::string &path, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Only a regular file is locked; the step that opens anything else
        // refuses it. A missing file is written anew, with nothing to lock.
        if (!IsRegular(path))
            return FileLock();
        FileLock lock(OpenForUpdate(path));
        if (!lock.Held())
            return FileLock();
        const int descriptor = fileno(lock.File());
        switch (TakeUntil(descriptor, deadline)) {
        case Taken::busy:
            return std::nullopt;
        case Taken::unsupported:
            // A file system without locks (some network ones) must not stop
            // every write.
            return FileLock();
        case Taken::yes:
            break;
        }
        if (const std::optional<FileStamp> held = HeldAt(path, descriptor)) {
            lock.stamp_ = *held;
            return lock;
        }
    }
}

} // namespace tavrel
