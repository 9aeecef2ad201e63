#pragma once

#include "cli/location_options.h"
#include "savefile/session.h"

#include <optional>
#include <string>

class FileSystem;
class Messenger;
struct ProgramSettings;

enum class SaveAccess { ReadOnly, ReadWrite };

// Loads path and locates its roster the way the editor does after an open:
// the offset table first, then the name search, unless the options force a
// base or a name. Tells the messenger why when either step fails.
std::optional<Session> OpenSave(const std::string &path, SaveAccess access,
                                const ProgramSettings &settings, const LocationOptions &options,
                                Messenger &messenger);

// Writes the image back over its file in one step, through the engine's
// atomic write on `files`; false (the file untouched) when that failed.
bool WriteSave(const Session &save, Messenger &messenger, FileSystem &files);
