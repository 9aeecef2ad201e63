/*
 * Wraps another file system so that, before the first replace of each existing file in a run, a
 * copy of it is kept through KeepBackup; every call still goes on to the wrapped file system. With
 * Flush::WithBatch the copy is written through unflushed_, which skips per-file syncs, and its
 * path waits in unflushed_copies_. That entry is cleared when SyncFileSystems adds the backup
 * folder to the folders it flushes. Rename and OpenForUpdate force that flush first when they
 * touch a file whose copy is still pending.
 */
#include "savefile/backup_file_system.h"

#include "savefile/backups.h"
#include "savefile/messenger.h"

#include <cerrno>

namespace tavrel {

// unflushed_ stacks on the same target, so copies made through it land in the same files, only
// without syncs of their own.
BackupFileSystem::BackupFileSystem(FileSystem &target, Messenger &messenger,
                                   std::optional<std::string> folder, int keep, Flush flush,
                                   Clock clock)
    : FileSystemWrapper(target)
    , messenger_(messenger)
    , folder_(std::move(folder))
    , keep_(keep)
    , flush_(flush)
    , clock_(std::move(clock))
    , unflushed_(target)
{
}

void BackupFileSystem::WillReplace(const ReplaceTarget &target)
{
    // The wrapped file system hears of every replace, whether or not a copy is then made.
    FileSystemWrapper::WillReplace(target);
    // Only the file as it was before this run's first replace is kept: later
    // saves in the run would only fill the folder with its own edits.
    if (keep_ <= 0 || !target.existing || !copied_.insert(target.path).second)
        return;
    // errno is restored at the end, so work on the copy leaves the caller's errno as the replace
    // left it.
    const int error = errno;
    FileSystem &copies = flush_ == Flush::WithBatch ? unflushed_ : Target();
    const FileResult kept = folder_ ? KeepBackup(copies, *folder_, target.path, keep_, clock_())
                                    : FileResult::Refused("no data folder: HOME is not set");
    if (kept.ok() && flush_ == Flush::WithBatch)
        unflushed_copies_.insert(target.path);
    // told_ limits the message to the run's first failed copy; later files are replaced without a
    // word.
    if (!kept.ok() && !told_) {
        told_ = true;
        messenger_.ShowMessage(NoBackupText(target.path, folder_.value_or(""), kept), "Save");
    }
    errno = error;
}

FileResult BackupFileSystem::Rename(const std::string &from, const std::string &to,
                                    const std::optional<FileVersion> &expected)
{
    FlushCopyOf(to);
    return FileSystemWrapper::Rename(from, to, expected);
}

std::FILE *BackupFileSystem::OpenForUpdate(const std::string &path)
{
    FlushCopyOf(path);
    return FileSystemWrapper::OpenForUpdate(path);
}

bool BackupFileSystem::SyncFileSystems(const std::vector<std::string> &folders)
{
    // With no pending copies the folders pass through unchanged.
    if (unflushed_copies_.empty())
        return FileSystemWrapper::SyncFileSystems(folders);
    std::vector<std::string> with_copies = folders;
    // folder_ holds a value here: a path enters unflushed_copies_ only after KeepBackup succeeded,
    // and without a folder the result is Refused.
    with_copies.push_back(*folder_);
    unflushed_copies_.clear();
    return FileSystemWrapper::SyncFileSystems(with_copies);
}

void BackupFileSystem::FlushCopyOf(const std::string &path)
{
    // This sync flushes every pending copy, not only path's, and its result is dropped.
    if (unflushed_copies_.contains(path))
        (void)SyncFileSystems({});
}

} // namespace tavrel
