/*
 * Adapts the engine's Messenger calls to a Prompter: each call turns its text and caption into
 * QString as a path is decoded, forwards them with the owner fixed at construction, and returns
 * the Prompter's answer unchanged.
 */
#include "ui/prompter_messenger.h"

#include "ui/path_text.h"
#include "ui/prompter.h"

namespace tavrel {

PrompterMessenger::PrompterMessenger(Prompter &prompter, QWidget *owner)
    : prompter_(prompter)
    , owner_(owner)
{
}

void PrompterMessenger::ShowMessage(std::string_view text, std::string_view caption)
{
    prompter_.showMessage(owner_, PathToText(text), PathToText(caption));
}

bool PrompterMessenger::AskOkCancel(std::string_view text, std::string_view caption)
{
    return prompter_.askOkCancel(owner_, PathToText(text), PathToText(caption));
}

bool PrompterMessenger::AskYesNo(std::string_view text, std::string_view caption)
{
    return prompter_.askYesNo(owner_, PathToText(text), PathToText(caption));
}

} // namespace tavrel
