/*
 * Decides which game a loaded save is read as, and answers the questions the editor asks about an
 * open session. GameForOpen builds on GameByFormat, which takes the game a battery save names and
 * otherwise looks for a party where the container's format keeps the roster; only when that
 * settles nothing is the offset table's entry for the file tried. The other functions report on
 * battery saves and the edited slot, and store caravan entries while keeping the caravan count in
 * step.
 */
#include "savefile/session.h"

#include "core/caravan_compaction.h"
#include "core/party_check.h"
#include "formats/battery_save.h"

namespace tavrel {

namespace {

bool PartyAt(const SaveImage &image, GameMode game, std::optional<std::size_t> place)
{
    // A missing place, or one where the roster would not fit in the image, is no party; the check
    // comes first so the subspan is only taken where the roster fits.
    if (!place || !RosterFits(image, game, *place))
        return false;
    return LooksLikeParty(game, std::span(image.bytes).subspan(*place));
}

// The other game when `has_party` finds its party and not current's.
template <typename HasParty> GameMode GameWithParty(GameMode current, HasParty has_party)
{
    const GameMode other = OtherGame(current);
    // Switching needs one-sided evidence: when both games or neither show a party, current is
    // kept.
    return !has_party(current) && has_party(other) ? other : current;
}

bool PartyAtTablesPlace(const SaveImage &image, const OffsetTable &offsets, GameMode game)
{
    const std::int32_t offset = LookupOffset(offsets, image.path, game);
    // Only a positive offset is tried; 0 and negative values, among them the -1 that LocatesOnOpen
    // reads as no entry, count as no party.
    return offset > 0 && PartyAt(image, game, static_cast<std::size_t>(offset));
}

} // namespace

bool PartyAtFormatsPlace(const SaveImage &image, GameMode game)
{
    return PartyAt(image, game, RosterInRam(image.container, game));
}

GameMode GameByFormat(const SaveImage &image, GameMode current)
{
    if (const std::optional<GameMode> named = GameOf(image.container))
        return *named;
    return GameWithParty(current, [&](GameMode game) { return PartyAtFormatsPlace(image, game); });
}

GameMode GameForOpen(const SaveImage &image, const OffsetTable &offsets, GameMode current)
{
    const GameMode game = GameByFormat(image, current);
    // The table is consulted only when the format left the question open; a switch by
    // GameByFormat, a game named by the container, or current's party at the format's place each
    // settles it.
    if (game != current || GameOf(image.container) || PartyAtFormatsPlace(image, current))
        return game;
    return GameWithParty(current,
                         [&](GameMode game) { return PartyAtTablesPlace(image, offsets, game); });
}

std::optional<std::string> SwitchRefusal(const Session &session)
{
    const std::optional<GameMode> named = GameOf(session.image.container);
    // Only a loaded file whose container names its game locks the game; every other file may be
    // switched.
    if (!session.image.loaded || !named)
        return std::nullopt;
    const std::string game(GameName(*named));
    return Quoted(session.image.path.value_or("")) + " is a " + game +
           " battery save; it is edited as " + game + " only";
}

std::optional<int> EditedSlot(const Session &session)
{
    // Both a battery container and a located roster base are needed; the slot is worked out from
    // where that base lies for the session's game.
    if (!session.image.container.battery || !session.roster.base)
        return std::nullopt;
    return SlotNumberAt(session.game, *session.roster.base);
}

std::optional<std::string> BatteryNotice(const SaveImage &image)
{
    const std::optional<BatterySave> &battery = image.container.battery;
    // A battery save marked unwritable gives its own reason text, and a file with no battery gives
    // none.
    if (!battery || battery->unwritable)
        return battery ? battery->unwritable : std::nullopt;
    // The notice is given only when not one slot is usable.
    if (!UsableSlots(*battery).empty())
        return std::nullopt;
    const std::string game(GameName(battery->game));
    return "No slot of this " + game + " battery save holds a saved game.";
}

bool LocatesOnOpen(const Session &session, const OffsetTable &offsets, bool auto_search)
{
    return auto_search || LookupOffset(offsets, session.image.path, session.game) != -1 ||
           RosterInRam(session.image.container, session.game).has_value();
}

std::optional<std::size_t> StoreCaravanEntry(Session &session, std::size_t entry, std::uint8_t code)
{
    const auto list = CaravanList(session.image, session.roster, session.game);
    std::optional<std::uint8_t> count =
        ReadCaravanCount(session.image, session.roster, session.game);
    // The list, the count and the entry's range are all checked before anything is written, so a
    // refusal leaves the image unchanged.
    if (!list || !count || entry >= list->size())
        return std::nullopt;
    (*list)[entry] = code;
    // The entry CompactCaravan gives is the one now holding the code; the count is written back as
    // compaction leaves it.
    const std::size_t shown = CompactCaravan(*list, *count, entry);
    WriteCaravanCount(session.image, session.roster, session.game, *count);
    return shown;
}

} // namespace tavrel
