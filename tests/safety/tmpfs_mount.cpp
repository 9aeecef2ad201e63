/*
 * Mounts a tmpfs with the given options on the folder when constructed, records whether that
 * worked, and on destruction detaches only a mount that succeeded.
 */
#include "tests/safety/tmpfs_mount.h"

#include <sys/mount.h>

namespace tavrel {

TmpfsMount::TmpfsMount(std::string folder, const std::string &options)
    : folder_(std::move(folder))
{
    mounted_ =
        mount("tavrel-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

TmpfsMount::~TmpfsMount()
{
    if (mounted_)
        umount2(folder_.c_str(), MNT_DETACH);
}

} // namespace tavrel
