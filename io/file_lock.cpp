#include "io/file_lock.h"

#include <utility>

namespace tavrel {

FileLock::~FileLock()
{
    if (file_)
        std::fclose(file_);
}

FileLock::FileLock(FileLock &&other) noexcept
    : file_(std::exchange(other.file_, nullptr))
    , stamp_(other.stamp_)
{
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    FileLock gone(std::move(*this));
    file_ = std::exchange(other.file_, nullptr);
    stamp_ = other.stamp_;
    return *this;
}

} // namespace tavrel
