#pragma once

#include "formats/parsed.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavrel {

// MD.emu's state file (<game>.0N.gp): a signed 32-bit little-endian length n,
// then n bytes of one zlib stream (compress2 at level 9) when n > 0, or the
// -n bytes of the state as they are when n < 0. The state is a Genesis Plus
// GX 1.5 state ("GENPLUS-GX 1.5.3"), its RAM word-swapped at 0x10.

struct MdEmuLayout
{
    bool compressed = true;
};

struct MdEmuData
{
    std::vector<std::uint8_t> data;
    MdEmuLayout layout;
};

// The length names the rest of the file exactly, and the rest starts as a
// zlib stream does (n > 0) or as a Genesis Plus GX state does (n < 0).
bool IsMdEmuZlib(std::span<const std::uint8_t> file);
bool IsMdEmuPlain(std::span<const std::uint8_t> file);

// Whether a file of this length whose first bytes are head may be one: its
// length field names the rest of it. For a file read a piece at a time.
bool MayBeMdEmu(std::span<const std::uint8_t> head, std::uint64_t length);

// The state, at most limit bytes.
[[nodiscard]] Parsed<MdEmuData> DecodeMdEmu(std::span<const std::uint8_t> file, std::size_t limit);

// The file holding data the way the original held its state: compressed at
// MD.emu's level 9 with the new length, or as it is.
[[nodiscard]] Parsed<std::vector<std::uint8_t>> EncodeMdEmu(const MdEmuLayout &layout,
                                                            std::span<const std::uint8_t> data);

} // namespace tavrel
