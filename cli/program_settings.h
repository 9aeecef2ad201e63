#pragma once

#include "core/game_mode.h"
#include "savefile/backups.h"
#include "savefile/offset_table.h"
#include "settings/settings_files.h"

#include <filesystem>
#include <string>

namespace tavrel {

// What the command line takes from the editor's files, wherever the editor
// keeps them for this program directory (settings/settings_location.h): the
// game it starts in, the name it searches for and the offset table. The files
// are only read; a missing one (or folder) is not created.
struct ProgramSettings
{
    GameMode game = GameMode::ShiningForce2; // Shining Force when STARTSF is present
    std::string default_name{kDefaultName};  // NAME_EN
    OffsetTable offsets;                     // built-in entries, then the user's
    int backups_kept = kDefaultBackupsKept;  // BACKUPS
};

// The folder of the running executable, where the editor keeps its files.
std::filesystem::path ProgramDirectory(const char *argv0);

ProgramSettings ReadProgramSettings(const std::filesystem::path &program_directory);

} // namespace tavrel
