#pragma once

#include "cli/location_options.h"

#include <ostream>
#include <string>
#include <vector>

namespace tavrel {

class FileSystem;
class Messenger;
struct ProgramSettings;

struct SetRequest
{
    std::string file;
    std::string character; // index 0-29, or the name of the first record that has it
    std::vector<std::string> assignments;
    LocationOptions location;
    bool dry_run = false;
    bool force = false; // write even where the roster does not look like a party
};

// Applies every FIELD=VALUE to one character (gold and caravan to the party)
// and writes the file, or with dry_run prints the bytes that would change.
// A usage mistake is found before the file is opened. The file is locked
// against other Tavrel processes from before the read until the new content
// is in place, and is written only while its roster looks like a party of the
// game and the file is still the one that was read. Unless forced, an
// assignment after which the roster would no longer look like a party is
// refused, by its field.
int RunSet(const SetRequest &request, const ProgramSettings &settings, Messenger &messenger,
           std::ostream &out, FileSystem &files);

} // namespace tavrel
