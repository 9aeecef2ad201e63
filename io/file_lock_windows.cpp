#include "io/file_lock.h"

namespace tavrel {

// Windows has no advisory lock that survives the replace by rename; there,
// two Tavrel processes on one file are not kept apart.
std::optional<FileLock> LockFile(const std::string &, std::chrono::milliseconds)
{
    return FileLock();
}

} // namespace tavrel
