/*
 * Finds the party's records inside a loaded save image and gives bounds-checked access to them.
 * LocateRoster tries the offset table first, then the position the file's format reports, then a
 * byte search for the typed name. ContinueSearch moves on to the next candidate. A location
 * succeeds only through SetRosterBase, which fills the Session's Roster with positions checked
 * against the image and refreshes the view. Each accessor checks its stored position against the
 * current image size again before handing out a span.
 */
#include "savefile/roster.h"

#include "core/byte_codec.h"
#include "core/record_layout.h"
#include "savefile/roster_view.h"
#include "savefile/save_image.h"
#include "savefile/session.h"

#include <algorithm>
#include <cstring>

namespace tavrel {

namespace {

// An empty name is searched as its terminating zero.
constexpr std::string_view kTerminator("\0", 1);

bool Inside(std::size_t buffer, std::size_t position, std::size_t length)
{
    // The check uses subtraction so position + length cannot overflow size_t: buffer 10, position
    // 8 and length 3 fail, because 8 > 10 - 3.
    return length <= buffer && position <= buffer - length;
}

// base + delta, when `length` bytes there lie inside a buffer of that size.
std::optional<std::size_t> PositionInside(std::size_t buffer, std::size_t base,
                                          std::ptrdiff_t delta, std::size_t length)
{
    // The sum is signed, so a negative profile delta can place a field before the base; a result
    // below zero is refused.
    const std::int64_t position = static_cast<std::int64_t>(base) + delta;
    if (position < 0 || !Inside(buffer, static_cast<std::size_t>(position), length))
        return std::nullopt;
    return static_cast<std::size_t>(position);
}

template <typename T>
std::optional<std::span<T>> Slice(std::span<T> bytes, std::optional<std::size_t> position,
                                  std::size_t length)
{
    if (!position || !Inside(bytes.size(), *position, length))
        return std::nullopt;
    return bytes.subspan(*position, length);
}

bool HasCaravan(GameMode game)
{
    return ProfileFor(game).caravan_slots > 0;
}

// Only the first hit can be the roster: a hit that leaves no room for the
// records is followed only by hits closer to the end.
void LocateFirstHit(RosterContext &context, std::size_t from)
{
    const std::optional<std::size_t> hit =
        FindName(ScanRange(context.session.image), context.typed_name, from);
    // SetRosterBase may still refuse the hit, and then the roster stays cleared.
    if (hit)
        SetRosterBase(context, *hit);
}

} // namespace

std::span<const std::uint8_t> ScanRange(const SaveImage &image)
{
    // Before a load nothing is scanned, so every search finds nothing.
    if (!image.loaded)
        return {};
    return image.bytes;
}

bool NameMatchesAt(std::span<const std::uint8_t> bytes, std::string_view name, std::size_t position)
{
    // The bounds test comes first, so memcmp never reads past the end; an empty name matches at
    // any position up to the end.
    return Inside(bytes.size(), position, name.size()) &&
           (name.empty() || std::memcmp(bytes.data() + position, name.data(), name.size()) == 0);
}

std::optional<std::size_t> FindName(std::span<const std::uint8_t> bytes, std::string_view name,
                                    std::size_t from)
{
    // The needle is never empty, so needle.front() below is defined.
    const std::string_view needle = name.empty() ? kTerminator : name;
    if (needle.size() > bytes.size())
        return std::nullopt;
    const std::size_t last = bytes.size() - needle.size();
    const auto first = static_cast<unsigned char>(needle.front());
    // memchr finds candidates fast; only they are compared whole.
    for (std::size_t p = from; p <= last; ++p) {
        // memchr scans only up to last, so each candidate leaves room for the whole needle; after
        // a mismatch the loop's ++p resumes one byte past the candidate.
        const void *hit = std::memchr(bytes.data() + p, first, last - p + 1);
        if (!hit)
            return std::nullopt;
        p = static_cast<std::size_t>(static_cast<const std::uint8_t *>(hit) - bytes.data());
        if (NameMatchesAt(bytes, needle, p))
            return p;
    }
    return std::nullopt;
}

bool RosterFits(const SaveImage &image, GameMode game, std::size_t base)
{
    return Inside(image.bytes.size(), base, RosterSize(game));
}

void LocateRoster(RosterContext &context, bool forced)
{
    context.session.roster.Clear();
    if (!forced) {
        const Session &session = context.session;
        const std::int32_t offset = LookupOffset(context.offsets, session.image.path, session.game);
        // 0 and -1 both mean "no entry".
        if (offset != -1 && offset != 0) {
            // A positive entry places the roster there; a negative entry other than -1 ends the
            // location with the roster still cleared.
            if (offset > 0)
                SetRosterBase(context, static_cast<std::size_t>(offset));
            return;
        }
        // A file the table does not know may tell by its format.
        if (const auto place = RosterInRam(session.image.container, session.game)) {
            SetRosterBase(context, *place);
            return;
        }
    }
    // An empty typed name leaves the default as it is, and the search then looks for a zero byte.
    if (!context.typed_name.empty() && context.typed_name != context.default_name)
        context.default_name = context.typed_name;
    LocateFirstHit(context, 0);
}

void ContinueSearch(RosterContext &context)
{
    const SaveImage &image = context.session.image;
    const Roster &roster = context.session.roster;
    if (!roster.Located())
        return;
    // A battery save's parties stand only at its slots, whatever their heroes
    // are called.
    const std::optional<BatterySave> &battery = image.container.battery;
    const std::optional<std::size_t> next =
        battery ? NextSlotRoster(*battery, *roster.base)
                : FindName(ScanRange(image), context.typed_name, *roster.base + 2);
    // When nothing further is found, the roster stays where it is.
    if (next)
        SetRosterBase(context, *next);
}

bool SetRosterBase(RosterContext &context, std::size_t offset)
{
    Session &session = context.session;
    // The offset is refused before anything is written, so a roster that does not fit leaves the
    // earlier one in place.
    if (!RosterFits(session.image, session.game, offset))
        return false;
    const GameProfile &profile = ProfileFor(session.game);
    const std::size_t length = session.image.bytes.size();
    Roster roster;
    roster.base = offset;
    roster.current = 0;
    // A field whose bytes fall outside the image stays unset while the roster itself is still
    // placed; the count is looked up only once the list fits.
    roster.gold = PositionInside(length, offset, profile.gold_offset, kGoldBytes);
    if (HasCaravan(session.game)) {
        const auto slots = static_cast<std::size_t>(profile.caravan_slots);
        roster.caravan_list = PositionInside(length, offset, profile.caravan_list_offset, slots);
        if (roster.caravan_list)
            roster.caravan_count = PositionInside(length, offset, profile.caravan_count_offset, 1);
    }
    session.roster = roster;
    context.view.ShowCharacter();
    context.view.FillCharacterList(0);
    if (session.game == GameMode::ShiningForce2)
        context.view.ShowCaravan(0);
    return true;
}

std::optional<std::span<std::uint8_t>> RecordSpan(SaveImage &image, const Roster &roster,
                                                  GameMode game, int index)
{
    // The index is checked against kRosterCount before the multiply, so index * size stays within
    // the roster, and Slice then checks it against the image.
    if (!roster.base || index < 0 || index >= kRosterCount)
        return std::nullopt;
    const std::size_t size = ProfileFor(game).record_size;
    return Slice(std::span(image.bytes), *roster.base + static_cast<std::size_t>(index) * size,
                 size);
}

std::optional<std::span<std::uint8_t>> RosterSpan(SaveImage &image, const Roster &roster,
                                                  GameMode game)
{
    // The base is checked again here, against the bytes present now, before a span is handed out.
    return Slice(std::span(image.bytes), roster.base, RosterSize(game));
}

std::optional<std::uint32_t> ReadGold(const SaveImage &image, const Roster &roster)
{
    const auto gold = Slice(std::span(image.bytes), roster.gold, kGoldBytes);
    if (!gold)
        return std::nullopt;
    return ReadBe24(gold->first<kGoldBytes>());
}

bool WriteGold(SaveImage &image, const Roster &roster, std::uint32_t value)
{
    const auto gold = Slice(std::span(image.bytes), roster.gold, kGoldBytes);
    if (!gold)
        return false;
    WriteBe24(gold->first<kGoldBytes>(), value);
    return true;
}

std::optional<std::uint8_t> ReadCaravanCount(const SaveImage &image, const Roster &roster,
                                             GameMode game)
{
    // The game passed in decides, so in a game without a caravan no stored position is read.
    if (!HasCaravan(game))
        return std::nullopt;
    const auto count = Slice(std::span(image.bytes), roster.caravan_count, 1);
    return count ? std::optional((*count)[0]) : std::nullopt;
}

bool WriteCaravanCount(SaveImage &image, const Roster &roster, GameMode game, std::uint8_t count)
{
    const auto byte =
        HasCaravan(game) ? Slice(std::span(image.bytes), roster.caravan_count, 1) : std::nullopt;
    if (!byte)
        return false;
    (*byte)[0] = count;
    return true;
}

std::optional<std::span<std::uint8_t>> CaravanList(SaveImage &image, const Roster &roster,
                                                   GameMode game)
{
    if (!HasCaravan(game))
        return std::nullopt;
    // The list is caravan_slots bytes long, one byte per slot.
    return Slice(std::span(image.bytes), roster.caravan_list,
                 static_cast<std::size_t>(ProfileFor(game).caravan_slots));
}

} // namespace tavrel
