#pragma once

#include "ui/dialog_window.h"

namespace tavrel {

class Prompter;
struct EditorState;

// Template 170: offers the current file's extension and roster base and, on
// Add, records them in the offset table for the current game. The table
// reaches the offsets file only at exit.
class AddOffsetDialog
{
public:
    AddOffsetDialog(QWidget *owner, EditorState &state, Prompter &prompter);

    DialogWindow &window() { return window_; }

private:
    bool Command(int id);
    // True when the dialog is to close: the table has the entry now.
    bool ApplyAddOffset();

    DialogWindow window_;
    EditorState &state_;
    Prompter &prompter_;
};

} // namespace tavrel
