/*
 * Replaces a file's content through the FileSystem steps in turn: resolve links, check write
 * access, write a temporary file, flush and close it, copy permissions, rename it over the target.
 */
#include "savefile/replace_file.h"

#include "savefile/file_system.h"

#include <cerrno>

namespace {

// The reason of the step that just failed; EIO when that step set none.
FileResult FailedStep()
{
    return FileResult::Failed(errno != 0 ? errno : EIO);
}

} // namespace

FileResult ReplaceFile(FileSystem &files, const std::string &path,
                       std::span<const std::uint8_t> data)
{
    errno = 0;
    const std::optional<std::string> target = files.ResolveLinks(path);
    if (!target || !files.CanReplace(*target))
        return FailedStep();
    std::string temp;
    std::FILE *file = files.CreateTemp(*target, temp);
    if (!file)
        return FailedStep();
    bool ok = files.Write(file, data) && files.Sync(file);
    // Close runs even after a failed write or sync, so the handle is always released, and an
    // earlier failure still stands.
    ok = files.Close(file) && ok;
    ok = ok && files.CopyPermissions(*target, temp) && files.Rename(temp, *target);
    if (ok)
        return FileResult::Ok();
    const FileResult failed = FailedStep();
    files.Remove(temp);
    return failed;
}
