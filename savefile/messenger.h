#pragma once

#include <string_view>

namespace tavrel {

// How the engine tells the user of a failure or asks a question. The window
// implements it with modal message boxes; tests capture the calls.
class Messenger
{
public:
    virtual ~Messenger() = default;

    // A modal box with one OK button.
    virtual void ShowMessage(std::string_view text, std::string_view caption) = 0;
    // A modal box with OK and Cancel; true when the user chose OK.
    virtual bool AskOkCancel(std::string_view text, std::string_view caption) = 0;
    // A modal box with Yes and No, No the default; true when the user chose Yes.
    virtual bool AskYesNo(std::string_view text, std::string_view caption) = 0;
};

} // namespace tavrel
