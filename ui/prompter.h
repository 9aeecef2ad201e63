#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tavrel {

// What a file chooser is asked for: an open or a save dialog with one filter
// entry, a default extension appended to names typed without one, and where
// it starts.
struct FileChooserRequest
{
    bool save = false;
    QString title;
    QString filter_description; // "Sega Genesis snap save"
    QString filter_pattern;     // "*.*"
    QString default_extension;  // without the dot
    QString initial_directory;
    QString initial_file_name;
};

struct FileChooserResult
{
    QString path;      // full path of the chosen file
    QString file_name; // its name without the folder
};

// The message boxes and file choosers of the dialogs, behind an interface so
// that tests can answer them without a modal loop.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // A modal message with one OK button.
    virtual void showMessage(QWidget *owner, const QString &text, const QString &caption) = 0;
    // A modal question with OK and Cancel; true for OK.
    virtual bool askOkCancel(QWidget *owner, const QString &text, const QString &caption) = 0;
    // A modal question with Yes and No, No the default; true for Yes.
    virtual bool askYesNo(QWidget *owner, const QString &text, const QString &caption) = 0;
    // nullopt when the user cancels.
    virtual std::optional<FileChooserResult> chooseFile(QWidget *owner,
                                                        const FileChooserRequest &request) = 0;
    // A modal list of lines under a label, the first one selected, with OK
    // and Cancel; the row chosen, nullopt when the user cancels.
    virtual std::optional<int> chooseItem(QWidget *owner, const QString &title,
                                          const QString &label, const QStringList &items) = 0;
};

} // namespace tavrel
