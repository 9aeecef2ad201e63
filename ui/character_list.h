#pragma once

namespace tavrel {

class DialogWindow;
struct EditorState;

// Refills a list with the names of the 30 records and selects `select`. With
// no roster located the list stays empty. The main dialog's character list and
// the raw-values dialog's list both use it.
void FillCharacterList(DialogWindow &dialog, int listId, int select, EditorState &state);

} // namespace tavrel
