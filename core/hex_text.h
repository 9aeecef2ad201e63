#pragma once

#include <cstdint>
#include <string>

namespace tavrel {

// Upper-case hexadecimal without prefix or leading zeros, like "%X": how
// offsets are shown to the user.
std::string Hex(std::uint64_t value);

} // namespace tavrel
