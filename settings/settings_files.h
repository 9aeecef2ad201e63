#pragma once

#include "core/game_mode.h"
#include "savefile/offset_table.h"

#include <string_view>

namespace tavrel {

class SettingsStream;
struct Settings;

// Both files live in the folder that SettingsFolder gives for the program
// directory held by the stream (settings/settings_location.h), chosen afresh
// at each load and save; the current directory is never changed. Nothing is
// ever reported: a missing file (or folder) reads as empty and is created, an
// unwritable one keeps its content.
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
// Appends the user entries of the offsets file to the table, and files them
// with the stream.
void LoadOffsets(SettingsStream &stream, OffsetTable &offsets);

// Rewrites the settings file whole, then the offsets file.
void SaveSettings(SettingsStream &stream, const Settings &settings, GameMode game,
                  const OffsetTable &offsets);
// Rewrites the offsets file with the table's user entries, merged with the
// ones another editor wrote to it meanwhile (MergeOffsets, against the file
// read again just before), and files them with the stream. Built-in entries
// are never written.
void SaveOffsets(SettingsStream &stream, const OffsetTable &offsets);

// The user entries to write, given this program's table (`ours`), the entries
// the file held when this program last read or wrote it (`filed`) and the
// ones it holds now (`on_disk`). Entries are the same when their pattern and
// game are. Ours come first, in their order: each as it is when this program
// added or changed it since, else as the file now has it (kept as it is when
// the file lost it). Then every entry of the file that ours lack, once: one
// that another editor added. No entry is ever dropped.
OffsetTable MergeOffsets(const OffsetTable &ours, const OffsetTable &filed,
                         const OffsetTable &on_disk);

} // namespace tavrel
