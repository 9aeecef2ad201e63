#pragma once

namespace tavrel {

// What the window refreshes when a roster has been located.
class RosterView
{
public:
    virtual ~RosterView() = default;

    // The current character into the character panel.
    virtual void ShowCharacter() = 0;
    // The 30 roster names into the character list, with `select` selected.
    virtual void FillCharacterList(int select) = 0;
    // The caravan list, with `entry` selected (Shining Force II only).
    virtual void ShowCaravan(int entry) = 0;
};

} // namespace tavrel
