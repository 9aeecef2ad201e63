#pragma once

#include "savefile/messenger.h"

class QWidget;

namespace tavrel {

class Prompter;

// The engine's messages as the Prompter's modal boxes over one owner window.
// Messages name paths, so their text is decoded as a path is.
class PrompterMessenger : public Messenger
{
public:
    PrompterMessenger(Prompter &prompter, QWidget *owner);

    void ShowMessage(std::string_view text, std::string_view caption) override;
    bool AskOkCancel(std::string_view text, std::string_view caption) override;
    bool AskYesNo(std::string_view text, std::string_view caption) override;

private:
    Prompter &prompter_;
    QWidget *owner_;
};

} // namespace tavrel
