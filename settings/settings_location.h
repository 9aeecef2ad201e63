#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// Where the settings and offsets files live. Both stay beside the program
// when its folder takes new files and each file there is missing or a plain
// file this user may write: a program folder of one's own carries its
// settings with it. A folder the system's programs share (/usr/bin, where the
// package installs it) is never such a folder. Otherwise both live in the
// user's configuration folder, so that an installed program never loses
// them. The choice is made afresh at each load and save; nothing else moves
// files between the two.

// The folder of both files for a program in program_directory (empty: the
// current directory, which is then named by an empty text as well).
std::string SettingsFolder(std::string_view program_directory);

// $XDG_CONFIG_HOME/tavrel, or $HOME/.config/tavrel when that variable is unset
// or not an absolute path; none when neither gives an absolute path.
std::optional<std::string> UserSettingsFolder();

// Creates the folder when it is missing, with its missing parents, each
// readable by this user alone. Failures are left for the writes to meet.
void CreateSettingsFolder(const std::string &folder);

// The file of that name in folder (the name alone for an empty folder).
std::string SettingsFilePath(std::string_view folder, std::string_view name);

} // namespace tavrel
