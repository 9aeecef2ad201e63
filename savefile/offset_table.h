#pragma once

#include "core/game_mode.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// Where the roster lies in the snap saves of one kind: files whose extension
// matches pattern ('*' = any one character) while the game is `game`.
struct OffsetEntry
{
    std::string pattern;
    std::int32_t roster_offset = 0;
    int game = 0; // a GameMode number; any other value is kept but never matches
    bool hard_coded = false;
};

// In registration order, built-in entries first; the first match wins. Entries
// are only appended, or changed in place by index.
using OffsetTable = std::deque<OffsetEntry>;

OffsetEntry &AddOffsetEntry(OffsetTable &table, std::string pattern, std::int32_t roster_offset,
                            int game, bool hard_coded);

// Appends the entry of a "%s %X %d" line: pattern, hexadecimal offset, game (0
// when missing). A line without a pattern, with a pattern of more than 11
// characters, without a hexadecimal offset, or with a number too large for its
// field adds nothing and gives false.
bool ParseOffsetLine(OffsetTable &table, std::string_view line, bool hard_coded);

bool PatternMatches(std::string_view extension, std::string_view pattern);

// The roster offset of the first entry that matches the path's extension in
// this game; -1 when there is no path or no such entry.
std::int32_t LookupOffset(const OffsetTable &table, const std::optional<std::string> &path,
                          GameMode game);

// The five entries every run starts with.
void RegisterBuiltInOffsets(OffsetTable &table);

// The number at the start of text, read the way scanf reads "%X": white
// space, an optional sign, an optional "0x" before a digit, then hex digits up
// to the first other character; 0 when there is no digit. As with the 32-bit
// scanf, a longer number keeps its low 32 bits and '-' negates it.
std::int32_t ReadHexOffset(std::string_view text);

// The index of the first entry whose pattern is exactly this text ('*' is not
// a wildcard here) for this game.
std::optional<std::size_t> FindOffsetEntry(const OffsetTable &table, std::string_view pattern,
                                           GameMode game);

// "gs* 10C78 0": the line of the offsets file.
std::string FormatOffsetLine(const OffsetEntry &entry);
// "gs* at 10C78  for Shining Force II ^": the line of the offset list.
std::string FormatOffsetListLine(const OffsetEntry &entry);

} // namespace tavrel
