#pragma once

#include "savefile/roster_view.h"

namespace tavrel {

// The command line has no panels to refresh when a roster is located.
class SilentRosterView : public RosterView
{
public:
    void ShowCharacter() override {}
    void FillCharacterList(int) override {}
    void ShowCaravan(int) override {}
};

} // namespace tavrel
