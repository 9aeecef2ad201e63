#include "tests/ui/recording_prompter.h"

namespace {

template <typename T> T TakeFront(std::deque<T> &answers, T whenEmpty)
{
    if (answers.empty())
        return whenEmpty;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

void RecordingPrompter::showMessage(QWidget *owner, const QString &text, const QString &caption)
{
    calls.push_back({Kind::Message, owner, text, caption, {}});
}

bool RecordingPrompter::askOkCancel(QWidget *owner, const QString &text, const QString &caption)
{
    calls.push_back({Kind::OkCancel, owner, text, caption, {}});
    return TakeFront(ok_cancel_answers, false);
}

std::optional<FileChooserResult> RecordingPrompter::chooseFile(QWidget *owner,
                                                               const FileChooserRequest &request)
{
    calls.push_back({Kind::ChooseFile, owner, {}, {}, request});
    return TakeFront(file_answers, std::optional<FileChooserResult>());
}
