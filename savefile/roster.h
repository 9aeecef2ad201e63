#pragma once

#include "core/game_mode.h"
#include "savefile/offset_table.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavrel {

class RosterView;
struct SaveImage;
struct Session;

// The gold's bytes, big-endian.
inline constexpr std::size_t kGoldBytes = 3;

// Where the party lies in the image. Set together by a successful location and
// cleared together at the start of every attempt; every position set here lay
// inside the image when it was set.
struct Roster
{
    std::optional<std::size_t> base;  // set while a roster is located
    std::optional<int> current;       // record shown by the character panel
    std::optional<int> dialog_record; // record shown by the raw-values dialog
    std::optional<std::size_t> gold;  // first of the three low bytes
    // Shining Force II only, and only when the whole caravan lies inside the image.
    std::optional<std::size_t> caravan_count;
    std::optional<std::size_t> caravan_list;

    void Clear() { *this = Roster{}; }
    bool Located() const { return base.has_value(); }
};

// What a roster location reads and changes; the window assembles it.
struct RosterContext
{
    Session &session;
    const OffsetTable &offsets;
    std::string_view typed_name; // the search name edit
    std::string &default_name;
    RosterView &view;
};

// The bytes the name search scans: the whole image, or nothing before a load.
std::span<const std::uint8_t> ScanRange(const SaveImage &image);

// True when the name's bytes stand at position, wholly inside bytes.
bool NameMatchesAt(std::span<const std::uint8_t> bytes, std::string_view name,
                   std::size_t position);

// The first position at or after `from` where the name stands wholly inside
// bytes. An empty name stands for its terminating zero byte.
std::optional<std::size_t> FindName(std::span<const std::uint8_t> bytes, std::string_view name,
                                    std::size_t from);

// True when all 30 records at base lie inside the image in this game's layout.
bool RosterFits(const SaveImage &image, GameMode game, std::size_t base);

// Unless forced, from the offset table, else from the place the file's format
// gives; otherwise by the first hit of the typed name.
void LocateRoster(RosterContext &context, bool forced);
// The next hit of the typed name, starting two bytes past the current base;
// in a battery save, the next slot the game would load.
void ContinueSearch(RosterContext &context);
// Places the roster at offset and refreshes the view; false (and nothing
// changed) when the records would not lie inside the image.
bool SetRosterBase(RosterContext &context, std::size_t offset);

// Bounds-checked access in the current game's layout; none when no roster is
// located or the bytes do not lie wholly inside the image.
std::optional<std::span<std::uint8_t>> RecordSpan(SaveImage &image, const Roster &roster,
                                                  GameMode game, int index);
std::optional<std::span<std::uint8_t>> RosterSpan(SaveImage &image, const Roster &roster,
                                                  GameMode game);

// The 24-bit big-endian gold; writing keeps the low 24 bits of value.
std::optional<std::uint32_t> ReadGold(const SaveImage &image, const Roster &roster);
bool WriteGold(SaveImage &image, const Roster &roster, std::uint32_t value);

// The caravan, in Shining Force II only.
std::optional<std::uint8_t> ReadCaravanCount(const SaveImage &image, const Roster &roster,
                                             GameMode game);
bool WriteCaravanCount(SaveImage &image, const Roster &roster, GameMode game, std::uint8_t count);
std::optional<std::span<std::uint8_t>> CaravanList(SaveImage &image, const Roster &roster,
                                                   GameMode game);

} // namespace tavrel
