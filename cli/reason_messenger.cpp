#include "cli/reason_messenger.h"

namespace tavrel {

std::string WithReason(std::string text, const FileResult &result)
{
    if (result.error() != 0)
        text += ": " + result.Reason();
    return text;
}

void ReasonMessenger::ShowMessage(std::string_view text, std::string_view caption)
{
    text_ = text;
    caption_ = caption;
}

bool ReasonMessenger::AskOkCancel(std::string_view text, std::string_view caption)
{
    return out_.AskOkCancel(text, caption);
}

bool ReasonMessenger::AskYesNo(std::string_view text, std::string_view caption)
{
    return out_.AskYesNo(text, caption);
}

FileResult ReasonMessenger::Tell(FileResult result)
{
    if (text_.empty())
        return result;
    out_.ShowMessage(WithReason(text_, result), caption_);
    text_.clear();
    return result;
}

} // namespace tavrel
