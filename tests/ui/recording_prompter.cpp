/*
 * Answers a Prompter's questions from scripted queues instead of a user. Each method first appends
 * a Call that describes its arguments to calls, so a test can later check which questions were
 * asked and in what order. Each method that answers then takes the oldest entry from its own
 * queue, so answers come back in the order they were pushed. An empty queue gives false or nullopt
 * at once, and nothing ever waits. chooseItem stores its title as the caption and its label as the
 * text.
 */
#include "tests/ui/recording_prompter.h"

namespace tavrel {

namespace {

// Moves out and removes the oldest answer. With answers {true, false}, three calls return true,
// then false, then whenEmpty.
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

bool RecordingPrompter::askYesNo(QWidget *owner, const QString &text, const QString &caption)
{
    calls.push_back({Kind::YesNo, owner, text, caption, {}});
    return TakeFront(yes_no_answers, false);
}

std::optional<FileChooserResult> RecordingPrompter::chooseFile(QWidget *owner,
                                                               const FileChooserRequest &request)
{
    calls.push_back({Kind::ChooseFile, owner, {}, {}, request});
    // Not through TakeFront: GCC 12 at -O2 wrongly warns that a moved
    // std::optional<FileChooserResult> may be read uninitialised.
    if (file_answers.empty())
        return std::nullopt;
    const bool cancelled = !file_answers.front();
    FileChooserResult answer = cancelled ? FileChooserResult{} : *file_answers.front();
    // The entry is popped even when it was a cancel, so one queued nullopt uses up exactly one
    // chooser call.
    file_answers.pop_front();
    if (cancelled)
        return std::nullopt;
    return answer;
}

std::optional<int> RecordingPrompter::chooseItem(QWidget *owner, const QString &title,
                                                 const QString &label, const QStringList &items)
{
    calls.push_back({Kind::ChooseItem, owner, label, title, {}, items});
    return TakeFront(item_answers, std::optional<int>());
}

} // namespace tavrel
