/*
 * Lets go of a held lock when the object goes and hands it over on a move, leaving the source
 * empty.
 */
#include "io/file_lock.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tavrel {

FileLock::~FileLock()
{
    if (file_)
        std::fclose(file_);
#ifdef _WIN32
    if (semaphore_) {
        // Gives the count back for any waiting process.
        ReleaseSemaphore(semaphore_, 1, nullptr);
        CloseHandle(semaphore_);
    }
#endif
}

FileLock::FileLock(FileLock &&other) noexcept
    : file_(std::exchange(other.file_, nullptr))
    , stamp_(other.stamp_)
#ifdef _WIN32
    , semaphore_(std::exchange(other.semaphore_, nullptr))
#endif
{
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    // The old holdings move into gone, which lets them go when it is destroyed on return.
    FileLock gone(std::move(*this));
    file_ = std::exchange(other.file_, nullptr);
    stamp_ = other.stamp_;
#ifdef _WIN32
    semaphore_ = std::exchange(other.semaphore_, nullptr);
#endif
    return *this;
}

} // namespace tavrel
