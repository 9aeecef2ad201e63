#include "cli/find_command.h"

#include "cli/exit_codes.h"
#include "cli/number_text.h"
#include "cli/read_only_file_system.h"
#include "cli/reason_messenger.h"
#include "savefile/messenger.h"
#include "savefile/roster.h"
#include "savefile/save_image.h"

int RunFind(const std::string &file, const std::string &name, Messenger &messenger,
            std::ostream &out)
{
    SaveImage image;
    ReadOnlyFileSystem files;
    ReasonMessenger told(messenger);
    if (!told.Tell(LoadImage(image, told, file, files)).ok())
        return kExitFileFailed;
    const std::span<const std::uint8_t> bytes = ScanRange(image);
    std::optional<std::size_t> hit = FindName(bytes, name, 0);
    if (!hit) {
        messenger.ShowMessage(file + ": name \"" + name + "\" not found", "Tavrel");
        return kExitFileFailed;
    }
    for (; hit; hit = FindName(bytes, name, *hit + 2))
        out << Hex(*hit) << '\n';
    return kExitOk;
}
