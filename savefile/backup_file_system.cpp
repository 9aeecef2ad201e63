#include "savefile/backup_file_system.h"

#include "savefile/backups.h"
#include "savefile/messenger.h"

#include <cerrno>

namespace tavrel {

BackupFileSystem::BackupFileSystem(FileSystem &target, Messenger &messenger,
                                   std::optional<std::string> folder, int keep, Clock clock)
    : FileSystemWrapper(target)
    , messenger_(messenger)
    , folder_(std::move(folder))
    , keep_(keep)
    , clock_(std::move(clock))
{
}

void BackupFileSystem::WillReplace(const ReplaceTarget &target)
{
    FileSystemWrapper::WillReplace(target);
    // Only the file as it was before this run's first replace is kept: later
    // saves in the run would only fill the folder with its own edits.
    if (keep_ <= 0 || !target.existing || !copied_.insert(target.path).second)
        return;
    const int error = errno;
    const FileResult kept = folder_ ? KeepBackup(Target(), *folder_, target.path, keep_, clock_())
                                    : FileResult::Refused("no data folder: HOME is not set");
    if (!kept.ok() && !told_) {
        told_ = true;
        messenger_.ShowMessage(NoBackupText(target.path, folder_.value_or(""), kept), "Save");
    }
    errno = error;
}

} // namespace tavrel
