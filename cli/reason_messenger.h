#pragma once

#include "savefile/file_result.h"
#include "savefile/messenger.h"

#include <string>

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

    // Passes on the held message, if any, with the result's reason after it.
    FileResult Tell(FileResult result);

private:
    Messenger &out_;
    std::string text_;
    std::string caption_;
};
