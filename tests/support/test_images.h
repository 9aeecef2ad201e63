#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavrel {

// Gens-style snap saves: "GST", the 68000 work RAM at 0x2478, a little over
// 140 KB in all.
inline constexpr std::size_t kGensImageSize = 0x22478;
inline constexpr std::size_t kSf2RosterBase = 0x10C78; // RAM $FFE800
inline constexpr std::size_t kSfRosterBase = 0xC10A;   // RAM $FF9C92

// Writes name, zero padded to ten bytes, at position.
void PutName(std::vector<std::uint8_t> &bytes, std::size_t position, std::string_view name);

std::vector<std::uint8_t> GensHeader(std::size_t size);

// The same bytes without the "GST" mark: a dump of no known format, whose
// roster only the offset table or a name search finds.
std::vector<std::uint8_t> Unmarked(std::vector<std::uint8_t> bytes);

// Each builds a party that passes the party check, its unnamed records clear.
// Shining Force II: 56-byte records, gold at +3584 (32-bit), caravan count at
// +3652 (16-bit), 64 caravan codes at +3654 with 0x7F for a free entry.
std::vector<std::uint8_t> Sf2Image(std::size_t size = kGensImageSize,
                                   std::size_t base = kSf2RosterBase);

// Shining Force: 40-byte records, gold as a 32-bit value just before the roster.
std::vector<std::uint8_t> SfImage(std::size_t size = kGensImageSize,
                                  std::size_t base = kSfRosterBase);

} // namespace tavrel
