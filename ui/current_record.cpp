#include "ui/current_record.h"

#include "ui/editor_state.h"

std::optional<std::span<std::uint8_t>> CurrentRecord(EditorState &state)
{
    if (!state.roster.current)
        return std::nullopt;
    return RecordSpan(state.image, state.roster, state.game, *state.roster.current);
}
