#pragma once

#include "savefile/messenger.h"

// Engine messages as one "tavrel-cli: ..." line each on stderr. There is no one
// to answer a question, so every question is declined.
class StderrMessenger : public Messenger
{
public:
    void ShowMessage(std::string_view text, std::string_view caption) override;
    bool AskOkCancel(std::string_view text, std::string_view caption) override;

    // Lets a caller tell whether an engine call that reports no result failed.
    int MessagesShown() const { return messages_shown_; }

private:
    int messages_shown_ = 0;
};
