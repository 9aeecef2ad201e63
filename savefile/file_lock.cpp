#include "savefile/file_lock.h"

#include <cerrno>
#include <thread>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef _WIN32
constexpr std::chrono::milliseconds kRetryEvery(2);

bool IsRegular(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Whether the path still names the file open at descriptor.
bool PathNames(const std::string &path, int descriptor)
{
    struct stat held, named;
    return fstat(descriptor, &held) == 0 && stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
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
#endif

} // namespace

FileLock::~FileLock()
{
#ifndef _WIN32
    if (descriptor_ >= 0)
        close(descriptor_);
#endif
}

FileLock::FileLock(FileLock &&other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
{
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    FileLock gone(std::move(*this));
    descriptor_ = std::exchange(other.descriptor_, -1);
    return *this;
}

#ifndef _WIN32
std::optional<FileLock> LockFile(const std::string &path, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Only a regular file is locked; the step that opens anything else
        // refuses it. A missing file is written anew, with nothing to lock.
        if (!IsRegular(path))
            return FileLock();
        FileLock lock(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (!lock.Held())
            return FileLock();
        switch (TakeUntil(lock.descriptor_, deadline)) {
        case Taken::busy:
            return std::nullopt;
        case Taken::unsupported:
            // A file system without locks (some network ones) must not stop
            // every write.
            return FileLock();
        case Taken::yes:
            break;
        }
        if (PathNames(path, lock.descriptor_))
            return lock;
    }
}
#else
// Windows has no advisory lock that survives the replace by rename; there,
// two Tavrel processes on one file are not kept apart.
std::optional<FileLock> LockFile(const std::string &, std::chrono::milliseconds)
{
    return FileLock();
}
#endif
