#include "ui/secondary_dialogs.h"

void RunUnknownValuesDialog(QWidget *, EditorState &) {}
