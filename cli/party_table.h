#pragma once

#include <ostream>

namespace tavrel {

struct PartyReport;

// The party as an aligned table, one row per record, then the gold and, in
// Shining Force II, the caravan.
void WritePartyTable(const PartyReport &party, std::ostream &out);

} // namespace tavrel
