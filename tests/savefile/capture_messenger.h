/*
 * Stands in for the messenger in tests: each message or question is appended to shown, and
 * questions return the preset answer_ok or answer_yes, so tests compare shown with expected Shown
 * values.
 */
#pragma once

#include "savefile/messenger.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tavrel {

// Records every message box instead of showing it.
class CaptureMessenger : public Messenger
{
public:
    struct Shown
    {
        std::string text;
        std::string caption;
        // Compares both text and caption, so EXPECT_EQ checks shown exactly.
        bool operator==(const Shown &) const = default;
        // How a failed expectation shows one.
        friend void PrintTo(const Shown &shown, std::ostream *out)
        {
            *out << shown.caption << ": " << shown.text;
        }
    };

    void ShowMessage(std::string_view text, std::string_view caption) override
    {
        shown.push_back({std::string(text), std::string(caption)});
    }
    bool AskOkCancel(std::string_view text, std::string_view caption) override
    {
        shown.push_back({std::string(text), std::string(caption)});
        return answer_ok;
    }
    bool AskYesNo(std::string_view text, std::string_view caption) override
    {
        shown.push_back({std::string(text), std::string(caption)});
        // Runs after the question is recorded, before answering, so a test can change files while
        // it is open.
        if (while_asked)
            while_asked();
        return answer_yes;
    }

    std::vector<Shown> shown;
    bool answer_ok = true;
    // Defaults to No unless a test sets it.
    bool answer_yes = false;
    std::function<void()> while_asked; // what happens while a question is open
};

} // namespace tavrel
