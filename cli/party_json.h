#pragma once

#include <nlohmann/json.hpp>

namespace tavrel {

struct PartyReport;

// The party as one JSON document: the engine's field names, every code beside
// its name (null for a code without one) and the roster offset. Texts from
// the file are 8-bit; they are read as Latin-1 so the document stays UTF-8.
nlohmann::ordered_json PartyJson(const PartyReport &party);

} // namespace tavrel
