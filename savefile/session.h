#pragma once

#include "core/game_mode.h"
#include "savefile/edit_journal.h"
#include "savefile/roster.h"
#include "savefile/save_image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

// A save state being edited: its image, where the party lies in it, the game
// it is read as and the edits made to it. The editor holds one for its whole run; the command
// line opens one per file.
struct Session
{
    SaveImage image;
    Roster roster;
    GameMode game = GameMode::ShiningForce2;
    EditJournal journal; // the edits made since the image was loaded
};

// True when a party of `game` stands where the file's format keeps its roster.
bool PartyAtFormatsPlace(const SaveImage &image, GameMode game);

// The game a loaded file's format points to, when `current` is the game in
// use: the one a battery save names; else the other game when its party
// stands where the format keeps the roster and current's does not; else
// current.
GameMode GameByFormat(const SaveImage &image, GameMode current);

// The game the editor reads a newly opened file as: GameByFormat, and for a
// file whose format shows neither game's party, the other game when its
// offset-table entry for the file finds a party and current's does not.
GameMode GameForOpen(const SaveImage &image, const OffsetTable &offsets, GameMode current);

// Why the game may not be switched while the session's file is open: a
// battery save's slots are laid out as the game its check text names, and
// written in the other game's layout they would be damaged under a checksum
// the game accepts. None when the game may be switched.
std::optional<std::string> SwitchRefusal(const Session &session);

// The slot (from 1) of the battery save whose party is being edited; none
// for any other file, or while no roster is located.
std::optional<int> EditedSlot(const Session &session);

// What the user is told as a battery save opens: why the game would erase
// every slot (so the file is never written), or that no slot holds a saved
// game. None for any other file.
std::optional<std::string> BatteryNotice(const SaveImage &image);

// True when opening the session's file now would locate its roster: the
// offset table knows the file, its format tells where the roster is, or the
// user asked for a search on every open.
bool LocatesOnOpen(const Session &session, const OffsetTable &offsets, bool auto_search);

// Puts code into caravan entry `entry` and keeps the used entries in front,
// counting them in the caravan count. Gives the entry that now holds the code;
// none, with nothing written, when the caravan does not lie inside the image.
std::optional<std::size_t> StoreCaravanEntry(Session &session, std::size_t entry,
                                             std::uint8_t code);

} // namespace tavrel
