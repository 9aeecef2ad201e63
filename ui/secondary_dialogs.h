#pragma once

class QWidget;

namespace tavrel {

class Prompter;
class RecentMenu;
struct EditorState;

// The modal dialogs the main dialog opens. Each runs until the user closes it
// and changes the editor state directly, as the user acts.

// The record bytes that have no labelled control, for any of the 30 records.
// Opened only while a roster is located.
void RunUnknownValuesDialog(QWidget *owner, EditorState &state);

// Records the current file's extension and roster base in the offset table.
void RunAddOffsetDialog(QWidget *owner, EditorState &state, Prompter &prompter);

// The option bits and the "Clear recent list" button.
void RunConfigDialog(QWidget *owner, EditorState &state, RecentMenu &recentMenu);

} // namespace tavrel
