#pragma once

#include "cli/location_options.h"
#include "io/file_lock.h"
#include "io/file_result.h"
#include "savefile/session.h"

#include <optional>
#include <string>

namespace tavrel {

class FileSystem;
class Messenger;
struct ProgramSettings;

// Loads path through `files` (a ReadOnlyFileSystem for commands that only
// read), through the lock when that holds the file, and locates its roster
// the way the editor does after an open: the offset table first, then the
// name search, unless the options force a base or a name. Tells the messenger
// why when either step fails, and what BatteryNotice says of a battery save:
// one whose slots hold no saved game is not opened.
std::optional<Session> OpenSave(const std::string &path, FileSystem &files,
                                const ProgramSettings &settings, const LocationOptions &options,
                                Messenger &messenger,
                                const std::optional<FileLock> &locked = std::nullopt);

// Takes the lock that keeps other Tavrel processes off the file, for the
// whole of a read-modify-write: before the read, until the new content is in
// place. None, told to the messenger, when another one held it too long.
std::optional<FileLock> LockForWriting(const std::string &path, FileSystem &files,
                                       Messenger &messenger);

// True when the located roster looks like a party of the session's game, or
// when forced; otherwise tells the messenger why it does not. Never true for
// a battery save the game would reject, which OpenSave has told of.
bool MayWrite(Session &save, bool force, Messenger &messenger);

// Writes the image back over its file in one step, through the engine's
// atomic write on `files`, provided the file is still the version that was
// loaded; the failure (the file untouched) is told to the messenger.
FileResult WriteSave(const Session &save, Messenger &messenger, FileSystem &files);

} // namespace tavrel
