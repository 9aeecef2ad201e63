#pragma once

#include "ui/dialog_window.h"

namespace tavrel {

struct EditorState;

// Template 169: the record bytes that have no labelled control, one edit each,
// for the record chosen in the dialog's own character list. Every change of
// an edit's text goes into the record at once; there is nothing to confirm.
class UnknownValuesDialog
{
public:
    // Opens on record 0, whichever character the main dialog shows.
    UnknownValuesDialog(QWidget *owner, EditorState &state);

    DialogWindow &window() { return window_; }

private:
    bool Command(int id, Notification notification);
    void PickRecord();
    void ShowUnknownValues();
    void WriteUnknownValue(int edit, Notification notification);

    DialogWindow window_;
    EditorState &state_;
};

} // namespace tavrel
