#pragma once

#include "cli/location_options.h"

#include <ostream>
#include <string>

namespace tavrel {

class Messenger;
struct ProgramSettings;

struct ShowRequest
{
    std::string file;
    LocationOptions location;
    bool json = false;
};

// Prints the located party as a table or as JSON; the file is only read.
int RunShow(const ShowRequest &request, const ProgramSettings &settings, Messenger &messenger,
            std::ostream &out);

} // namespace tavrel
