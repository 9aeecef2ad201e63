#include "ui/about_dialog.h"

#include "resources/dialog_templates.h"
#include "ui/control_ids.h"
#include "ui/dialog_window.h"

namespace {

} // namespace

void RunAboutDialog(QWidget *owner)
{
    DialogWindow dialog(*FindDialogTemplate(kAboutDialogTemplate), owner);
    dialog.setText(ids::kVersionLine, QStringLiteral("Tavrel v1.04"));
    dialog.setCommandHandler([&dialog](int id, Notification) {
        if (id != ids::kExit && id != ids::kOk)
            return false;
        dialog.end(0);
        return true;
    });
    dialog.exec();
}
