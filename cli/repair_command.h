#pragma once

#include "cli/location_options.h"

#include <ostream>
#include <string>
#include <vector>

class StderrMessenger;
struct ProgramSettings;

// The Affect All repairs.
enum class Repair { Heal, Prepare, Fix, All };

// Runs the repair over every file in turn and prints what it changed in each.
// A file that cannot be loaded, located or written is told on stderr and
// skipped; the others are still done.
int RunRepair(Repair repair, const std::vector<std::string> &files, const LocationOptions &location,
              const ProgramSettings &settings, StderrMessenger &messenger, std::ostream &out);
