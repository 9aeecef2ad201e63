// Loads one file with LoadImage and exits: the subject of peak_memory.sh.
#include "savefile/messenger.h"
#include "savefile/save_image.h"

#include <cstdio>
#include <string>

using namespace tavrel;

namespace {

// Prints every message to stderr as "caption: text". It answers every question with false, so a
// load never waits for a reply.
class StderrMessenger : public Messenger
{
public:
    void ShowMessage(std::string_view text, std::string_view caption) override
    {
        // The precision form %.*s takes each length, because a string_view need not end in a NUL.
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
    }
    bool AskOkCancel(std::string_view text, std::string_view caption) override
    {
        ShowMessage(text, caption);
        return false;
    }
    bool AskYesNo(std::string_view text, std::string_view caption) override
    {
        ShowMessage(text, caption);
        return false;
    }
};

} // namespace

// Exits with 2 on wrong usage, with 1 when LoadImage fails, and with 0 after printing the loaded
// image's byte count.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    StderrMessenger messenger;
    SaveImage image;
    if (!LoadImage(image, messenger, argv[1]).ok())
        return 1;
    std::printf("%zu bytes\n", image.bytes.size());
    return 0;
}
