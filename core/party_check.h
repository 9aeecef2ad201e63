#pragma once

#include "core/game_mode.h"

#include <cstdint>
#include <span>
#include <string>

namespace tavrel {

// Whether the bytes at a roster base look like the party of a game, so that a
// batch write never lands in another game's state or beside the real roster.
//
// Every record must pass the checks that neither the game nor the editor's
// window can break: a name of printable text padded with zeros (or no name),
// a class code inside the game's class table and spell codes the game names.
// Record 0 must hold the hero: a name, a level of at least 1 and one of his
// two classes, which no other member holds, so that a roster read one whole
// record early or late is refused. That class is the one thing the window can
// change here: a hero given another class by hand is written only when the
// user says so. Of the
// characters (records with a name and a level of at least 1), at most half may
// hold a level, EXP or HP outside the game's ranges, so a few values raised
// past them by hand do not stop a write, while a roster read one byte off or
// in the other game's layout, whose numbers come out far too large, does.

enum class PartyFault {
    none,
    short_roster, // fewer bytes than the 30 records
    name,         // not text followed by zeros
    class_code,   // outside the game's class table
    spell_code,   // a spell the game has no name for
    no_hero,      // record 0 has no name or level 0
    hero_class,   // record 0 holds a class the hero never has
    values,       // more than half of the characters out of the game's ranges
};

struct PartyCheck
{
    PartyFault fault = PartyFault::none;
    int record = -1;      // the first record at fault; -1 with none and short_roster
    int characters = 0;   // records with a name and a level of at least 1
    int out_of_range = 0; // characters with a level, EXP or HP outside the game's ranges

    [[nodiscard]] bool ok() const { return fault == PartyFault::none; }
};

// The roster span starts at the roster base; bytes after the 30th record are
// not read.
PartyCheck CheckParty(GameMode game, std::span<const std::uint8_t> roster);

bool LooksLikeParty(GameMode game, std::span<const std::uint8_t> roster);

// Why the check failed, as a clause to follow "not a <game> party: ", e.g.
// "record 4's name is not text padded with zeros". Empty for a passed check.
std::string DescribePartyFault(GameMode game, const PartyCheck &check);

} // namespace tavrel
