#pragma once

#include "savefile/roster_view.h"

#include <string>
#include <vector>

namespace tavrel {

// Writes each refresh into a shared log, so tests can check their order among
// other calls.
class RecordingView : public RosterView
{
public:
    explicit RecordingView(std::vector<std::string> &log)
        : log_(log)
    {
    }

    void ShowCharacter() override { log_.push_back("ShowCharacter"); }
    void FillCharacterList(int select) override
    {
        log_.push_back("FillCharacterList " + std::to_string(select));
    }
    void ShowCaravan(int entry) override { log_.push_back("ShowCaravan " + std::to_string(entry)); }

private:
    std::vector<std::string> &log_;
};

} // namespace tavrel
