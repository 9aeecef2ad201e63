// ParseOffsetLine over any text: it reads the offsets file, which the user may
// edit by hand. Every entry it accepts must survive FormatOffsetLine unchanged.
#include "fuzz/fuzz_check.h"
#include "savefile/offset_table.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace tavrel;

namespace {

// Entries count as the same on these four fields alone.
bool SameEntry(const OffsetEntry &a, const OffsetEntry &b)
{
    return a.pattern == b.pattern && a.roster_offset == b.roster_offset && a.game == b.game &&
           a.hard_coded == b.hard_coded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char *>(data), size);
    OffsetTable table;
    const bool parsed = ParseOffsetLine(table, line, false);
    // A line adds at most one entry, and only when it parses; a refused line must leave the table
    // empty.
    FuzzCheck(table.size() == (parsed ? 1u : 0u), "one entry exactly when the line parses");
    if (!parsed)
        return 0;
    const OffsetEntry &entry = table.front();
    // The pattern of any accepted entry must be between 1 and 11 characters long.
    FuzzCheck(!entry.pattern.empty() && entry.pattern.size() <= 11, "pattern of 1-11 characters");

    OffsetTable again;
    // Round trip: the entry's formatted line is parsed into a fresh table and compared with
    // SameEntry.
    FuzzCheck(ParseOffsetLine(again, FormatOffsetLine(entry), false), "formatted line parses");
    FuzzCheck(SameEntry(again.front(), entry), "formatted line reads back the same entry");

    // The results of FormatOffsetListLine and LookupOffset are not checked; they run over the
    // accepted entry, with the raw line as the key in both games, so the sanitizers see them.
    FormatOffsetListLine(entry);
    for (GameMode game : {GameMode::ShiningForce2, GameMode::ShiningForce})
        LookupOffset(table, std::string(line), game);
    return 0;
}
