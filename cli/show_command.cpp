/*
 * Opens the save through a ReadOnlyFileSystem, reads the party, and prints it as JSON indented by
 * two spaces or as a text table; a file that cannot be opened ends with kExitFileFailed.
 */
#include "cli/show_command.h"

#include "cli/exit_codes.h"
#include "cli/open_save.h"
#include "cli/party_json.h"
#include "cli/party_report.h"
#include "cli/party_table.h"
#include "cli/read_only_file_system.h"

namespace tavrel {

int RunShow(const ShowRequest &request, const ProgramSettings &settings, Messenger &messenger,
            std::ostream &out)
{
    ReadOnlyFileSystem files;
    std::optional<Session> save =
        OpenSave(request.file, files, settings, request.location, messenger);
    if (!save)
        return kExitFileFailed;
    const PartyReport party = ReadParty(*save);
    if (request.json)
        out << PartyJson(party).dump(2) << '\n';
    else
        WritePartyTable(party, out);
    return kExitOk;
}

} // namespace tavrel
