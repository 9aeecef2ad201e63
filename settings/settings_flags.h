#pragma once

#include "settings/recent_list.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

// Option bits kept in the settings file. The values are shared with the
// Windows build's files; 2 is unused.
using SettingsFlags = std::uint64_t;
inline constexpr SettingsFlags AUTORECENT = 1;   // open the most recent file at start-up
inline constexpr SettingsFlags NOCONFIRM = 4;    // kept and written back, changes nothing
inline constexpr SettingsFlags AUTOSEARCH = 8;   // search for the roster when no offset is known
inline constexpr SettingsFlags SWITCHCHECK = 16; // remember Shining Force mode between runs

// Everything the settings file holds besides the game mode.
struct Settings
{
    SettingsFlags flags = 0;
    std::optional<std::string> default_name; // NAME_EN
    RecentList recent;
    std::optional<int> backups_kept; // BACKUPS: copies kept of each file, 0 for none
};

} // namespace tavrel
