/*
 * Runs the find command. It searches the file for the name through a read-only file system and
 * prints each hit in hex. It fails when the search fails or finds nothing.
 */
#include "cli/find_command.h"

#include "cli/exit_codes.h"
#include "cli/number_text.h"
#include "cli/read_only_file_system.h"
#include "cli/reason_messenger.h"
#include "core/version.h"
#include "savefile/messenger.h"
#include "savefile/save_image.h"

namespace tavrel {

int RunFind(const std::string &file, const std::string &name, Messenger &messenger,
            std::ostream &out)
{
    ReadOnlyFileSystem files;
    ReasonMessenger told(messenger);
    bool any = false;
    const auto found = [&](std::size_t hit) {
        out << Hex(hit) << '\n';
        any = true;
    };
    if (!told.Tell(FindInFile(told, file, name, files, found)).ok())
        return kExitFileFailed;
    // A search that ran but hit nothing still exits with kExitFileFailed.
    if (!any) {
        messenger.ShowMessage(file + ": name \"" + name + "\" not found", kProgramCaption);
        return kExitFileFailed;
    }
    return kExitOk;
}

} // namespace tavrel
