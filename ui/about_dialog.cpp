/*
 * Runs the about dialog modally from its template, filling the version line from the program
 * caption and version. The exit and OK commands end it.
 */
#include "ui/about_dialog.h"

#include "core/version.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "ui/dialog_window.h"
#include "ui/latin1.h"

namespace tavrel {

void RunAboutDialog(QWidget *owner)
{
    DialogWindow dialog(*FindDialogTemplate(kAboutDialogTemplate), owner);
    dialog.setText(ids::kVersionLine,
                   Latin1(kProgramCaption) + QStringLiteral(" v") + Latin1(kTavrelVersion));
    // Other ids return false and fall through to the dialog's own handling.
    dialog.setCommandHandler([&dialog](int id, Notification) {
        if (id != ids::kExit && id != ids::kOk)
            return false;
        dialog.end(0);
        return true;
    });
    dialog.exec();
}

} // namespace tavrel
