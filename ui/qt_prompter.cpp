/*
 * Implements the Prompter with modal Qt dialogs: the three message calls share one message box
 * helper that differs only in buttons and default, the file chooser sets up a QFileDialog from the
 * request, and the list chooser builds a small dialog by hand. Each call blocks in exec() until
 * the user answers.
 */
#include "ui/qt_prompter.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

namespace tavrel {

namespace {

int RunMessageBox(QWidget *owner, const QString &text, const QString &caption,
                  QMessageBox::StandardButtons buttons,
                  QMessageBox::StandardButton default_button = QMessageBox::Ok)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, buttons, owner);
    // Plain text keeps a message containing markup-like characters from being rendered as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(default_button);
    // exec() returns the standard button pressed, which the callers compare with Ok or Yes.
    return box.exec();
}

} // namespace

void QtPrompter::showMessage(QWidget *owner, const QString &text, const QString &caption)
{
    RunMessageBox(owner, text, caption, QMessageBox::Ok);
}

bool QtPrompter::askOkCancel(QWidget *owner, const QString &text, const QString &caption)
{
    // Escape on an OK and Cancel box yields Cancel, so only a pressed OK returns true.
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
    // A cancelled dialog and an accepted one with no selection both come back as nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Qt reports forward slashes; the path is converted to the platform's separators and the file
    // name split off it, so on Windows "C:/saves/a.gen" becomes "C:\saves\a.gen" with the file
    // name "a.gen".
    const QString path = QDir::toNativeSeparators(dialog.selectedFiles().first());
    return FileChooserResult{.path = path, .file_name = QFileInfo(path).fileName()};
}

// A double click or Enter on a line chooses it, as OK does.
std::optional<int> QtPrompter::chooseItem(QWidget *owner, const QString &title,
                                          const QString &label, const QStringList &items)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(title);
    // The layout, label, list and buttons are all parented to the dialog on the stack, so they are
    // deleted when it leaves scope.
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QLabel(label, &dialog);
    text->setTextFormat(Qt::PlainText);
    auto *list = new QListWidget(&dialog);
    list->addItems(items);
    list->setCurrentRow(0);
    text->setBuddy(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(text);
    layout->addWidget(list);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    // A row below 0 means the list had no lines, reported as a cancel.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
        return std::nullopt;
    return list->currentRow();
}

} // namespace tavrel
