/*
 * Implements the backups listing and the restore command. Both find the copies through CopiesOf,
 * which reports a missing folder or an unreadable listing on the messenger. RunRestore first takes
 * the file's write lock, then reads the chosen copy whole. It then replaces the file through
 * ReplaceFile, passing the lock's stamp as the expected version while the lock is held. Failures
 * are shown on the messenger and return kExitFileFailed; results are printed to out.
 */
#include "cli/backup_commands.h"

#include "cli/exit_codes.h"
#include "cli/open_save.h"
#include "cli/reason_messenger.h"
#include "core/version.h"
#include "io/file_system.h"
#include "io/replace_file.h"
#include "savefile/backups.h"
#include "savefile/messenger.h"
#include "savefile/save_image.h"

namespace tavrel {

namespace {

// The copies of the file, newest first; none, told, when there is no folder
// or it cannot be read.
std::optional<std::vector<Backup>> CopiesOf(const std::string &file,
                                            const std::optional<std::string> &folder,
                                            Messenger &messenger, FileSystem &files)
{
    // A missing folder is reported as HOME being unset.
    if (!folder) {
        messenger.ShowMessage("no backup folder: HOME is not set", kProgramCaption);
        return std::nullopt;
    }
    std::optional<std::vector<Backup>> copies = ListBackups(files, *folder, file);
    // The reason for the failure is taken from errno as ListBackups left it.
    if (!copies)
        messenger.ShowMessage(
            WithReason("cannot read " + Quoted(*folder), FileResult::Failed(errno)),
            kProgramCaption);
    return copies;
}

std::string NoCopiesText(const std::string &file, const std::string &folder)
{
    return "no backups of " + Quoted(file) + " in " + Quoted(folder);
}

} // namespace

int RunBackups(const std::string &file, const std::optional<std::string> &folder,
               Messenger &messenger, std::ostream &out, FileSystem &files)
{
    const std::optional<std::vector<Backup>> copies = CopiesOf(file, folder, messenger, files);
    if (!copies)
        return kExitFileFailed;
    // An empty list is reported on the messenger, yet the command still succeeds.
    if (copies->empty())
        messenger.ShowMessage(NoCopiesText(file, *folder), kProgramCaption);
    // Lines are numbered from 1 in the order listed, so a line's number is the one restore
    // accepts.
    for (std::size_t i = 0; i < copies->size(); ++i)
        out << BackupLine(i + 1, (*copies)[i]) << "  " << (*copies)[i].path << '\n';
    return kExitOk;
}

int RunRestore(const RestoreRequest &request, const std::optional<std::string> &folder,
               Messenger &messenger, std::ostream &out, FileSystem &files)
{
    const std::string &file = request.file;
    // Without the lock nothing is listed or read, and the command fails.
    const std::optional<FileLock> lock = LockForWriting(file, files, messenger);
    if (!lock)
        return kExitFileFailed;
    const std::optional<std::vector<Backup>> copies = CopiesOf(file, folder, messenger, files);
    if (!copies)
        return kExitFileFailed;
    // The number counts from 1. With three copies, 5 yields "has no backup 5 (it has 3)", and 0 is
    // refused the same way.
    if (request.number < 1 || request.number > copies->size()) {
        messenger.ShowMessage(copies->empty() ? NoCopiesText(file, *folder)
                                              : Quoted(file) + " has no backup " +
                                                    std::to_string(request.number) + " (it has " +
                                                    std::to_string(copies->size()) + ")",
                              kProgramCaption);
        return kExitFileFailed;
    }
    const Backup &copy = (*copies)[request.number - 1];
    // Read whole first: keeping a copy of the file as it is may remove the
    // oldest copy, which may be this one.
    std::vector<std::uint8_t> bytes;
    const FileResult read = ReadWholeFile(files, copy.path, bytes);
    if (!read.ok()) {
        messenger.ShowMessage(WithReason("cannot read " + Quoted(copy.path), read),
                              kProgramCaption);
        return kExitFileFailed;
    }
    // While the lock is held, ReplaceFile gets the locked stamp as the expected version, with no
    // content to compare. Otherwise no expectation is passed.
    const std::optional<FileVersion> expected =
        lock->Held() ? std::optional(FileVersion{.stamp = lock->Stamp(), .content = std::nullopt})
                     : std::nullopt;
    const FileResult written = ReplaceFile(files, file, bytes, expected);
    if (!written.ok()) {
        // The failure is shown under the "Save" caption with the text SaveFailureText builds.
        messenger.ShowMessage(WithReason(SaveFailureText(written, file), written), "Save");
        return kExitFileFailed;
    }
    // The message names the copy by the time BackupTimeText gives for it.
    out << file << ": restored the backup of " << BackupTimeText(copy) << '\n';
    return kExitOk;
}

} // namespace tavrel
