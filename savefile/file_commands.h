#pragma once

#include "io/real_file_system.h"
#include "savefile/file_host.h"
#include "savefile/offset_table.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

class Messenger;
class RosterView;
struct Session;

// Shared by the open and the save dialog for the whole run.
struct FileDialogMemory
{
    std::string directory; // with its trailing separator
    std::string file_name;
};

// What the File commands read and change; the window assembles it.
struct FileCommandContext
{
    Session &session;
    const OffsetTable &offsets;
    std::string &default_name;
    FileDialogMemory &dialogs;
    FileHost &host;
    Messenger &messenger;
    RosterView &view;
    FileSystem &files = DiskFileSystem();
};

// Shows the file dialog and remembers where the user went; none when cancelled.
std::optional<std::string> ChooseFile(FileDialogMemory &memory, FileHost &host,
                                      std::string_view default_extension,
                                      std::string_view filter_pattern, FileDialogKind kind);

// Loads path (asking for one when none is given), changes to the game whose
// party it holds (GameForOpen) and locates its roster. A failed load keeps the
// file that was open. The path is taken as a copy: it may be the recent
// list's own text, which the recent-list update moves. A battery save that
// the game would reject, or whose slots hold no saved game, is said so.
void OpenSnapSave(FileCommandContext &context, std::optional<std::string> path);
// Writes the image back over the opened file. When the located roster does
// not look like a party of the game, the user is first asked whether to save
// anyway; when something else has written the file since it was opened or
// last saved, whether to overwrite it. No writes nothing.
void SaveSnapSave(FileCommandContext &context);
// Writes the image to a chosen file, after the same party question but
// without the one about changes on disk; No writes nothing and leaves the
// recent list as it was. The opened file stays the current one.
void SaveSnapSaveAs(FileCommandContext &context);
// Loads the opened file again from disk, dropping the edits made since it was
// loaded or saved, once the user agrees; nothing without such edits.
void RevertSnapSave(FileCommandContext &context);
// Loads the copy at backup_path (one of ListBackups) as the open file's
// image, decoded as any file is, and locates its roster again, as an open
// does. The open file stays the one Save writes and the one the check for
// changes on disk compares with: the copy is an unsaved edit of it, one step
// of the journal when it has the image's length. A copy that fails to load
// is told, and the image stays as it was.
void RestoreBackup(FileCommandContext &context, const std::string &backup_path);

} // namespace tavrel
