#pragma once

namespace tavrel {

class DialogWindow;
class ItemPanels;
struct EditorState;

// The "Character" group, kills, defeats and gold of the main dialog. Every
// edit writes straight into the image through the record codecs and the
// bounds-checked gold access; with "Sync values" checked, a Shining Force II
// statistic moves its partner by the same difference.
class CharacterPanel
{
public:
    CharacterPanel(DialogWindow &window, EditorState &state, ItemPanels &items);

    // Shows the current character and the gold. Each shown text raises its
    // edit's change notification, which writes the same value back; the name
    // alone is not written back, since the bytes after its first zero would
    // be lost.
    void ShowCharacter();

    // The write-backs; each does nothing without a current character (or,
    // for the gold, without a gold position) or with text that is no number.
    // StoreName also does nothing while the name is being shown, and tells
    // whether it stored the name.
    bool StoreName();
    void StoreClass();
    void StoreByteField(int id);
    void StoreWordField(int id);
    void StoreGold();

private:
    void StoreField(int id, unsigned modulus);

    DialogWindow &window_;
    EditorState &state_;
    ItemPanels &items_;
    bool showingName_ = false;
};

} // namespace tavrel
