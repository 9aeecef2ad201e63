/*
 * Yields the current character's record bytes by handing the session's image, roster and game to
 * RecordSpan, or nothing without a current character.
 */
#include "ui/current_record.h"

#include "ui/editor_state.h"

namespace tavrel {

std::optional<std::span<std::uint8_t>> CurrentRecord(EditorState &state)
{
    if (!state.session.roster.current)
        return std::nullopt;
    return RecordSpan(state.session.image, state.session.roster, state.session.game,
                      *state.session.roster.current);
}

} // namespace tavrel
