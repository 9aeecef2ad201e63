#pragma once

#include <ostream>

namespace tavrel {

struct ProgramSettings;

// The offset table, built-in entries first, one line each as the Add an
// Offset list shows it.
int RunOffsets(const ProgramSettings &settings, std::ostream &out);

} // namespace tavrel
