#include "cli/reason_messenger.h"

void ReasonMessenger::ShowMessage(std::string_view text, std::string_view caption)
{
    text_ = text;
    caption_ = caption;
}

bool ReasonMessenger::AskOkCancel(std::string_view text, std::string_view caption)
{
    return out_.AskOkCancel(text, caption);
}

FileResult ReasonMessenger::Tell(FileResult result)
{
    if (text_.empty())
        return result;
    const std::string reason = result.Reason();
    out_.ShowMessage(reason.empty() ? text_ : text_ + ": " + reason, caption_);
    text_.clear();
    return result;
}
