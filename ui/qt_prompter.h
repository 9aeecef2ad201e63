/*
 * Declares the Qt-backed Prompter: it holds no state of its own and overrides each of the five
 * prompts, so code that asks the user through the abstract interface gets real modal dialogs.
 */
#pragma once

#include "ui/prompter.h"

namespace tavrel {

// Prompter with Qt's message boxes and file dialogs.
class QtPrompter : public Prompter
{
public:
    void showMessage(QWidget *owner, const QString &text, const QString &caption) override;
    bool askOkCancel(QWidget *owner, const QString &text, const QString &caption) override;
    bool askYesNo(QWidget *owner, const QString &text, const QString &caption) override;
    std::optional<FileChooserResult> chooseFile(QWidget *owner,
                                                const FileChooserRequest &request) override;
    std::optional<int> chooseItem(QWidget *owner, const QString &title, const QString &label,
                                  const QStringList &items) override;
};

} // namespace tavrel
