/*
 * Fills a FileStamp from a 64-bit stat; modified_nanoseconds stays zero, so times compare by whole
 * seconds.
 */
#include "io/file_stamp.h"

#include <sys/stat.h>

namespace tavrel {

FileStamp StampOf(const struct _stat64 &status)
{
    return {.device = static_cast<std::uint64_t>(status.st_dev),
            .inode = static_cast<std::uint64_t>(status.st_ino),
            .size = status.st_size,
            .modified_seconds = status.st_mtime};
}

} // namespace tavrel
