#include "io/replace_file.h"

#include "io/file_system.h"
#include "io/version_check.h"

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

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
FileResult WriteInPlace(FileSystem &files, const std::string &target, const ContentWriter &write,
                        const std::optional<FileVersion> &expected)
{
    std::FILE *file = files.OpenForUpdate(target);
    if (!file)
        return FailedStep();
    if (expected && !IsOpenVersion(files, file, target, *expected)) {
        (void)files.Close(file);
        return FileResult::Changed();
    }
    const std::optional<std::int64_t> length = write(files, file);
    bool ok = length && files.Resize(file, *length) && files.Sync(file);
    const std::optional<FileVersion> version = ok ? VersionOf(files, file) : std::nullopt;
    ok = files.Close(file) && ok;
    return ok ? FileResult::Ok(version) : FailedStep();
}

// A program caught writing a file may not be done with it: its stamp is read
// again until it holds still for one wait, for a few seconds at most.
std::optional<FileStamp> Settled(FileSystem &files, std::FILE *file, FileStamp last)
{
    constexpr auto kWait = std::chrono::milliseconds(50);
    constexpr int kWaits = 40;
    for (int wait = 0; wait < kWaits; ++wait) {
        std::this_thread::sleep_for(kWait);
        const std::optional<FileStamp> now = files.Stamp(file);
        if (!now || *now == last)
            return now;
        last = *now;
    }
    return last;
}

// Where the bytes another program wrote are kept beside path: a name that
// nothing holds yet.
std::string KeptName(FileSystem &files, const std::string &path)
{
    std::string name = path + ".newer";
    for (int n = 2; files.StampAt(name) && n < 100; ++n)
        name = path + ".newer-" + std::to_string(n);
    return name;
}

FileResult KeepBeside(FileSystem &files, const std::string &path,
                      std::span<const std::uint8_t> bytes, const FileResult &put_back)
{
    const std::string kept = KeptName(files, path);
    const std::string what = "another program wrote it while it was being saved";
    if (ReplaceFile(files, kept, bytes).ok())
        return FileResult::Refused(what + "; what it wrote is kept in '" + kept + "'");
    return FileResult::Refused(what + ", and what it wrote could not be kept (" +
                               put_back.Reason() + ")");
}

} // namespace

FileResult KeepWrittenMeanwhile(FileSystem &files, std::FILE *replaced, const FileVersion &expected,
                                const std::string &path, const std::optional<FileStamp> &ours)
{
    errno = 0;
    std::optional<FileStamp> now = files.Stamp(replaced);
    if (now && *now == expected.stamp && !expected.content)
        return FileResult::Ok();
    if (now && *now != expected.stamp)
        now = Settled(files, replaced, *now);
    std::vector<std::uint8_t> bytes(now ? static_cast<std::size_t>(now->size) : 0);
    if (!now || !files.Read(replaced, bytes))
        return FailedStep();
    if (*now == expected.stamp && ContentHash(bytes) == expected.content)
        return FileResult::Ok();
    const std::optional<FileVersion> written =
        ours ? std::optional(FileVersion{.stamp = *ours, .content = std::nullopt}) : std::nullopt;
    const FileResult put_back = ReplaceFile(files, path, bytes, written);
    // A change since means the other program wrote yet again, over the new
    // file: what it wrote last is at path.
    if (put_back.ok() || put_back.changed())
        return FileResult::Changed();
    return KeepBeside(files, path, bytes, put_back);
}

FileResult ReplaceFile(FileSystem &files, const std::string &path,
                       std::span<const std::uint8_t> data,
                       const std::optional<FileVersion> &expected)
{
    const ContentWriter write = [data](FileSystem &into, std::FILE *file) {
        return into.Write(file, data) ? std::optional(static_cast<std::int64_t>(data.size()))
                                      : std::nullopt;
    };
    return ReplaceFileWith(files, path, write, expected);
}

FileResult ReplaceFileWith(FileSystem &files, const std::string &path, const ContentWriter &write,
                           const std::optional<FileVersion> &expected)
{
    errno = 0;
    const std::optional<ReplaceTarget> target = files.FindTarget(path);
    if (!target || !files.CanReplace(*target))
        return FailedStep();
    files.WillReplace(*target);
    errno = 0;
    std::string temp;
    std::FILE *file = files.CreateTemp(*target, temp);
    if (!file) {
        const FileResult failed = FailedStep();
        if (FolderRefusesNewFiles(failed.error()) && target->existing)
            return WriteInPlace(files, target->path, write, expected);
        return failed;
    }
    // Owned while the file has no name yet, so that the moment it has one
    // (and a crash would leave it behind) stays short.
    const std::optional<FileStamp> stamp =
        write(files, file) && files.Sync(file) ? files.TakeOwnership(*target, file) : std::nullopt;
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
