#pragma once

#include "cli/location_options.h"

#include <ostream>
#include <string>
#include <vector>

class StderrMessenger;
struct ProgramSettings;

struct SetRequest
{
    std::string file;
    std::string character; // index 0-29, or the name of the first record that has it
    std::vector<std::string> assignments;
    LocationOptions location;
    bool dry_run = false;
};

// Applies every FIELD=VALUE to one character (gold and caravan to the party)
// and writes the file, or with dry_run prints the bytes that would change.
// A usage mistake is found before the file is opened.
int RunSet(const SetRequest &request, const ProgramSettings &settings, StderrMessenger &messenger,
           std::ostream &out);
