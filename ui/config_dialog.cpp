#include "ui/secondary_dialogs.h"

void RunConfigDialog(QWidget *, EditorState &, RecentMenu &) {}
