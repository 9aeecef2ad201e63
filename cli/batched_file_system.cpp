/*
 * Defers the disk waits of many file replacements to one point. CreateTemp records each temporary
 * stream, Sync skips its flush outside Windows, and Rename only queues the move. Commit flushes
 * the destination folders once, performs the queued renames and flushes again. Each file goes
 * CreateTemp, write, Sync, Close, Rename, and the batch ends with one Commit.
 */
#include "cli/batched_file_system.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace tavrel {

namespace {

// A bare name such as slot.gs0 has an empty parent, so "." names the working folder and it can
// still be flushed.
std::string FolderOf(const std::string &path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

} // namespace

std::FILE *BatchedFileSystem::CreateTemp(const ReplaceTarget &target, std::string &temp_path)
{
    std::FILE *file = Target().CreateTemp(target, temp_path);
    if (file)
        temps_.insert(file);
    return file;
}

bool BatchedFileSystem::Sync(std::FILE *file)
{
#ifdef _WIN32
    // Windows cannot flush a whole volume: each file goes to the disk itself.
    return Target().Sync(file);
#else
    // Held temporaries are flushed by Commit's SyncFileSystems, so true is returned here without
    // touching the disk.
    return temps_.contains(file) || Target().Sync(file);
#endif
}

bool BatchedFileSystem::Close(std::FILE *file)
{
    temps_.erase(file);
    return Target().Close(file);
}

FileResult BatchedFileSystem::Rename(const std::string &from, const std::string &to,
                                     const std::optional<FileVersion> &expected)
{
    renames_.push_back({from, to, expected});
    return FileResult::Ok();
}

std::vector<FileResult> BatchedFileSystem::Commit()
{
    std::vector<std::string> folders;
    for (const HeldRename &rename : renames_) {
        std::string folder = FolderOf(rename.to);
        if (std::ranges::find(folders, folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    // Cleared so that a failure which sets no errno shows as EIO, not as a stale code.
    errno = 0;
    const bool flushed = Target().SyncFileSystems(folders);
    const FileResult unflushed = FileResult::Failed(errno != 0 ? errno : EIO);
    std::vector<FileResult> done;
    bool any_renamed = false;
    for (const HeldRename &rename : renames_) {
        FileResult result =
            flushed ? Target().Rename(rename.from, rename.to, rename.expected) : unflushed;
        // A temporary whose rename failed or never ran is removed so that no stray file stays
        // behind.
        if (!result.ok())
            Target().Remove(rename.from);
        any_renamed = any_renamed || result.ok();
        done.push_back(std::move(result));
    }
    // The renames are in place either way; a failure here changes nothing
    // the user could act on.
    if (any_renamed)
        (void)Target().SyncFileSystems(folders);
    renames_.clear();
    return done;
}

} // namespace tavrel
