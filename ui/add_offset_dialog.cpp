#include "ui/secondary_dialogs.h"

void RunAddOffsetDialog(QWidget *, EditorState &, Prompter &) {}
