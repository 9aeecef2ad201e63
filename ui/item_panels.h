#pragma once

namespace tavrel {

class DialogWindow;
struct EditorState;

// The "Item", "Magic" and "Caravan Inventory" groups of the main dialog. Every
// list position is a code of the name tables; the slots are read and written
// through the record codecs, the caravan through the bounds-checked caravan
// access, so nothing here touches a byte outside the image.
class ItemPanels
{
public:
    ItemPanels(DialogWindow &window, EditorState &state);

    // The current character's slots; nothing while there is none.
    void ShowItemSlots();
    void ShowSpellSlots();
    // All four slots of the current character from the controls.
    void StoreItemSlots();
    void StoreSpellSlots();

    // Refills the caravan "List" with entry `entry` selected and lets "Set To"
    // show that entry's code.
    void ShowCaravan(int entry);
    // The user picked a caravan entry: "Set To" shows its code.
    void PickCaravanEntry();
    // The user picked a code in "Set To": it goes into the chosen entry, and
    // the caravan is compacted and shown again.
    void SetCaravanEntry();

private:
    DialogWindow &window_;
    EditorState &state_;
};

} // namespace tavrel
