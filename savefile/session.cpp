#include "savefile/session.h"

#include "core/caravan_compaction.h"

namespace tavrel {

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
    if (!list || !count || entry >= list->size())
        return std::nullopt;
    (*list)[entry] = code;
    const std::size_t shown = CompactCaravan(*list, *count, entry);
    WriteCaravanCount(session.image, session.roster, session.game, *count);
    return shown;
}

} // namespace tavrel
