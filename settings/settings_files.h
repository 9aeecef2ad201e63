#pragma once

#include "core/game_mode.h"
#include "savefile/offset_table.h"

#include <string_view>

class SettingsStream;
struct Settings;

// Both files live in the program directory held by the stream, which each
// load and save makes the current directory first (when that fails, the
// current directory is used as it is). Nothing is ever reported: a missing
// file reads as empty and is created, an unwritable one keeps its content.
inline constexpr std::string_view kSettingsFileName = "tavrel.cvn";
inline constexpr std::string_view kOffsetsFileName = "offset.cvn";

// The main character's name searched for when the settings name none.
inline constexpr std::string_view kDefaultName = "BOWIE";

// Read the entries of a stream already open on the settings file: the option
// bits, the recent list, the default name and STARTSF into `game`. Only sets
// what the file names.
void ReadSettings(SettingsStream &stream, Settings &settings, GameMode &game);
// Appends the user entries of a stream already open on the offsets file,
// those that the offsets file could hold again when it is written.
void ReadOffsets(SettingsStream &stream, OffsetTable &offsets);

// Reads the option bits, the recent list, the default name ("BOWIE" when the
// file has none) and STARTSF into `game`, then the offsets file. Only sets
// what the file names: the caller clears the flags and the list first.
void LoadSettings(SettingsStream &stream, Settings &settings, GameMode &game, OffsetTable &offsets);
// Appends the user entries of the offsets file to the table.
void LoadOffsets(SettingsStream &stream, OffsetTable &offsets);

// Rewrites the settings file whole, then the offsets file.
void SaveSettings(SettingsStream &stream, const Settings &settings, GameMode game,
                  const OffsetTable &offsets);
// Rewrites the offsets file with the table's user entries; built-in ones are never written.
void SaveOffsets(SettingsStream &stream, const OffsetTable &offsets);
