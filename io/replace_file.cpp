#include "io/replace_file.h"

#include "io/file_system.h"
#include "io/version_check.h"

#include <cerrno>

namespace tavrel {

namespace {

// The reason of the step that just failed; EIO when that step set none.
FileResult FailedStep()
{
    return FileResult::Failed(errno != 0 ? errno : EIO);
}

// What the folder says when it refuses new files while its files may still
// be written.
bool FolderRefusesNewFiles(int error)
{
    return error == EACCES || error == EPERM;
}

std::optional<FileVersion> VersionOf(FileSystem &files, std::FILE *file)
{
    const std::optional<FileStamp> stamp = files.Stamp(file);
    if (!stamp)
        return std::nullopt;
    return FileVersion{.stamp = *stamp, .content = std::nullopt};
}

// Whether the open file, at path, is still that version.
bool IsOpenVersion(FileSystem &files, std::FILE *file, const std::string &path,
                   const FileVersion &version)
{
    if (files.Stamp(file) != version.stamp)
        return false;
    return !version.content || HoldsContent(files, path, version.stamp.size, *version.content);
}

// The target is checked on the open file itself, right before its first byte
// changes. Written front to back and only then cut to length, so that a crash
// leaves the whole new content at the front.
FileResult WriteInPlace(FileSystem &files, const std::string &target,
                        std::span<const std::uint8_t> data,
                        const std::optional<FileVersion> &expected)
{
    std::FILE *file = files.OpenForUpdate(target);
    if (!file)
        return FailedStep();
    if (expected && !IsOpenVersion(files, file, target, *expected)) {
        (void)files.Close(file);
        return FileResult::Changed();
    }
    const auto length = static_cast<std::int64_t>(data.size());
    bool ok = files.Write(file, data) && files.Resize(file, length) && files.Sync(file);
    const std::optional<FileVersion> version = ok ? VersionOf(files, file) : std::nullopt;
    ok = files.Close(file) && ok;
    return ok ? FileResult::Ok(version) : FailedStep();
}

} // namespace

FileResult ReplaceFile(FileSystem &files, const std::string &path,
                       std::span<const std::uint8_t> data,
                       const std::optional<FileVersion> &expected)
{
    errno = 0;
    const std::optional<ReplaceTarget> target = files.FindTarget(path);
    if (!target || !files.CanReplace(*target))
        return FailedStep();
    std::string temp;
    std::FILE *file = files.CreateTemp(*target, temp);
    if (!file) {
        const FileResult failed = FailedStep();
        if (FolderRefusesNewFiles(failed.error()) && target->existing)
            return WriteInPlace(files, target->path, data, expected);
        return failed;
    }
    // Owned while the file has no name yet, so that the moment it has one
    // (and a crash would leave it behind) stays short.
    const std::optional<FileStamp> stamp = files.Write(file, data) && files.Sync(file)
                                               ? files.TakeOwnership(*target, file)
                                               : std::nullopt;
    bool ok = stamp && files.NameTemp(file, target->path, temp);
    ok = files.Close(file) && ok;
    FileResult result = ok ? files.Rename(temp, target->path, expected) : FailedStep();
    if (result.ok()) {
        files.SyncFolderOf(target->path);
        return FileResult::Ok(FileVersion{.stamp = *stamp, .content = std::nullopt});
    }
    if (!temp.empty())
        files.Remove(temp);
    return result;
}

} // namespace tavrel
