/*
 * Prints each message to stderr and ignores its caption.
 */
#include "cli/stderr_messenger.h"

#include <cstdio>

namespace tavrel {

void StderrMessenger::ShowMessage(std::string_view text, std::string_view)
{
    // The precision limits output to text.size() bytes, since a string_view need not end in a
    // zero.
    std::fprintf(stderr, "tavrel-cli: %.*s\n", static_cast<int>(text.size()), text.data());
}

bool StderrMessenger::AskOkCancel(std::string_view text, std::string_view caption)
{
    ShowMessage(text, caption);
    return false;
}

bool StderrMessenger::AskYesNo(std::string_view text, std::string_view caption)
{
    ShowMessage(text, caption);
    return false;
}

} // namespace tavrel
