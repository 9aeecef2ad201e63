/*
 * Prints every entry of the settings' offset table as one list line; it cannot fail.
 */
#include "cli/offsets_command.h"

#include "cli/exit_codes.h"
#include "cli/program_settings.h"

namespace tavrel {

int RunOffsets(const ProgramSettings &settings, std::ostream &out)
{
    for (const OffsetEntry &entry : settings.offsets)
        out << FormatOffsetListLine(entry) << '\n';
    return kExitOk;
}

} // namespace tavrel
