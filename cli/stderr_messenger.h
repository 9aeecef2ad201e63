#pragma once

#include "savefile/messenger.h"

namespace tavrel {

// Engine messages as one "tavrel-cli: ..." line each on stderr. There is no one
// to answer a question, so every question is declined.
class StderrMessenger : public Messenger
{
public:
    void ShowMessage(std::string_view text, std::string_view caption) override;
    bool AskOkCancel(std::string_view text, std::string_view caption) override;
    bool AskYesNo(std::string_view text, std::string_view caption) override;
};

} // namespace tavrel
