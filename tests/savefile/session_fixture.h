#pragma once

#include "savefile/offset_table.h"
#include "savefile/roster.h"
#include "savefile/save_image.h"
#include "savefile/session.h"
#include "tests/savefile/recording_view.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// The session the engine's roster calls work on, with an offset table (empty
// until a test registers one) and a view that logs every refresh in order.
struct SessionFixture
{
    RosterContext Context(std::string_view typed)
    {
        return {.session = session,
                .offsets = offsets,
                .typed_name = typed,
                .default_name = default_name,
                .view = view};
    }
    void Locate(std::string_view typed, bool forced)
    {
        RosterContext context = Context(typed);
        LocateRoster(context, forced);
    }
    void Continue(std::string_view typed)
    {
        RosterContext context = Context(typed);
        ContinueSearch(context);
    }

    Session session;
    SaveImage &image = session.image;
    Roster &roster = session.roster;
    GameMode &game = session.game;
    OffsetTable offsets;
    std::string default_name = "BOWIE";
    std::vector<std::string> log;
    RecordingView view{log};
};

} // namespace tavrel
