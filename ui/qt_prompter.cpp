#include "ui/qt_prompter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace tavrel {

namespace {

int RunMessageBox(QWidget *owner, const QString &text, const QString &caption,
                  QMessageBox::StandardButtons buttons,
                  QMessageBox::StandardButton default_button = QMessageBox::Ok)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, buttons, owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(default_button);
    return box.exec();
}

} // namespace

void QtPrompter::showMessage(QWidget *owner, const QString &text, const QString &caption)
{
    RunMessageBox(owner, text, caption, QMessageBox::Ok);
}

bool QtPrompter::askOkCancel(QWidget *owner, const QString &text, const QString &caption)
{
    return RunMessageBox(owner, text, caption, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

// Enter takes the default, No, and Escape picks No too (Qt's rule for a box
// with one No button): only a deliberate Yes overwrites.
bool QtPrompter::askYesNo(QWidget *owner, const QString &text, const QString &caption)
{
    return RunMessageBox(owner, text, caption, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) == QMessageBox::Yes;
}

std::optional<FileChooserResult> QtPrompter::chooseFile(QWidget *owner,
                                                        const FileChooserRequest &request)
{
    QFileDialog dialog(owner, request.title, request.initial_directory);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Win32's dialogs here let any name through; a missing file is the loader's to report.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(
        QStringLiteral("%1 (%2)").arg(request.filter_description, request.filter_pattern));
    dialog.setDefaultSuffix(request.default_extension);
    dialog.selectFile(request.initial_file_name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = QDir::toNativeSeparators(dialog.selectedFiles().first());
    return FileChooserResult{.path = path, .file_name = QFileInfo(path).fileName()};
}

} // namespace tavrel
