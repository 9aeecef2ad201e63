#include "ui/about_dialog.h"

#include "resources/dialog_templates.h"
#include "ui/dialog_window.h"

namespace {

constexpr int kVersionLine = 1096;
constexpr int kCancel = 2;
constexpr int kOk = 1052;

} // namespace

void RunAboutDialog(QWidget *owner)
{
    DialogWindow dialog(*FindDialogTemplate(kAboutDialogTemplate), owner);
    dialog.setText(kVersionLine, QStringLiteral("Tavrel v1.04"));
    dialog.setCommandHandler([&dialog](int id, Notification) {
        if (id != kCancel && id != kOk)
            return false;
        dialog.end(0);
        return true;
    });
    dialog.exec();
}
