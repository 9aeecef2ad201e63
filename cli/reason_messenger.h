#pragma once

#include "io/file_result.h"
#include "savefile/messenger.h"

#include <string>

namespace tavrel {

// The text with the system's reason for the result after it, when there is
// one: the engine's own texts already say what else went wrong.
std::string WithReason(std::string text, const FileResult &result);

// The engine tells a failed load or save in the editor's words; the command
// line adds the reason the system gave: "Error Opening 'x': Permission denied".
// Hand it to one engine call in place of the messenger, then Tell the result.
class ReasonMessenger : public Messenger
{
public:
    explicit ReasonMessenger(Messenger &out)
        : out_(out)
    {
    }

    // Held until Tell.
    void ShowMessage(std::string_view text, std::string_view caption) override;
    bool AskOkCancel(std::string_view text, std::string_view caption) override;
    bool AskYesNo(std::string_view text, std::string_view caption) override;

    // Passes on the held message, if any, with the system's reason after it;
    // the engine's own texts already say what else went wrong.
    FileResult Tell(FileResult result);

private:
    Messenger &out_;
    std::string text_;
    std::string caption_;
};

} // namespace tavrel
