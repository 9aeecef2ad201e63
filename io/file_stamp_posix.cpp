/*
 * Turns a stat result into a FileStamp: device, inode, length and the modification time down to
 * the nanosecond.
 */
#include "io/file_stamp.h"

#include <sys/stat.h>

namespace tavrel {

FileStamp StampOf(const struct ::stat &status)
{
#ifdef __APPLE__
    // macOS names the modification time st_mtimespec; other systems name it st_mtim.
    const timespec &modified = status.st_mtimespec;
#else
    const timespec &modified = status.st_mtim;
#endif
    return {.device = static_cast<std::uint64_t>(status.st_dev),
            .inode = static_cast<std::uint64_t>(status.st_ino),
            .size = static_cast<std::int64_t>(status.st_size),
            .modified_seconds = static_cast<std::int64_t>(modified.tv_sec),
            .modified_nanoseconds = static_cast<std::int64_t>(modified.tv_nsec)};
}

} // namespace tavrel
