#pragma once

#include "cli/location_options.h"
#include "core/affect_all.h"

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

class FileSystem;
class Messenger;
struct ProgramSettings;

// How the command line names and reports one repair. The report reads
// "<file>: <verb> <n> characters<tail> (<m> bytes changed)".
struct RepairCommand
{
    Repair repair;
    std::string_view name;
    std::string_view description;
    std::string_view verb;
    std::string_view tail = "";
};

// One per repair, in the order of the enum.
std::span<const RepairCommand> RepairCommands();

struct RepairRequest
{
    Repair repair = Repair::All;
    std::vector<std::string> files;
    LocationOptions location;
    bool dry_run = false;
    bool force = false; // write even where the roster does not look like a party
};

// Runs the repair over every file in turn and prints what it changed in each;
// with dry_run, opens each file read-only and prints the bytes that would
// change ("slot.gs0: 10C84: 00 -> 03") instead of writing them. A file that
// cannot be loaded, located or written, whose roster does not look like a
// party, or that another program holds locked, is told on stderr and skipped;
// the others are still done. A file is reported only once its new content is
// in place on the disk, and a file where no byte changed is not written at
// all.
int RunRepair(const RepairRequest &request, const ProgramSettings &settings, Messenger &messenger,
              std::ostream &out, FileSystem &disk);

} // namespace tavrel
