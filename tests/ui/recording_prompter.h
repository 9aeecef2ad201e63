#pragma once

#include "ui/prompter.h"

#include <deque>
#include <vector>

namespace tavrel {

// A Prompter for tests: records every call and answers from scripted queues.
// An empty queue answers Cancel.
class RecordingPrompter : public Prompter
{
public:
    enum class Kind { Message, OkCancel, YesNo, ChooseFile, ChooseItem };

    struct Call
    {
        Kind kind;
        QWidget *owner;
        QString text;               // messages
        QString caption;            // messages
        FileChooserRequest request; // file choosers
        QStringList items = {};     // item choosers, with the title as caption, the label as text
    };

    void showMessage(QWidget *owner, const QString &text, const QString &caption) override;
    bool askOkCancel(QWidget *owner, const QString &text, const QString &caption) override;
    // An empty queue answers No.
    bool askYesNo(QWidget *owner, const QString &text, const QString &caption) override;
    std::optional<FileChooserResult> chooseFile(QWidget *owner,
                                                const FileChooserRequest &request) override;
    std::optional<int> chooseItem(QWidget *owner, const QString &title, const QString &label,
                                  const QStringList &items) override;

    std::vector<Call> calls;
    std::deque<bool> ok_cancel_answers;
    std::deque<bool> yes_no_answers;
    std::deque<std::optional<FileChooserResult>> file_answers;
    std::deque<std::optional<int>> item_answers;
};

} // namespace tavrel
