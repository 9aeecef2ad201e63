#pragma once

#include "savefile/file_commands.h"
#include "savefile/offset_table.h"
#include "savefile/session.h"
#include "settings/settings_flags.h"
#include "settings/settings_stream.h"

namespace tavrel {

// Everything the editor knows, in one value that the application owns and
// hands to the dialogs by reference. Plain data: a test can build one, put an
// image in it and drive a dialog over it.
struct EditorState
{
    Session session; // the image, its roster and the game
    OffsetTable offsets;
    Settings settings; // option bits, default name, recent list
    FileDialogMemory dialogs;
    // Set only while the character panel writes a partner edit, so that the
    // edit's own change notification does not write it back a second time.
    bool sync_guard = false;
    SettingsStream stream; // also holds the program directory
};

} // namespace tavrel
