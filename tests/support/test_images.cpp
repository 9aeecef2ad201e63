/*
 * Builds synthetic Gens-style images, a 0x11-filled buffer under a "GST" mark, and writes a
 * Shining Force or Shining Force II party at a roster base. PutParty clears the roster and gives
 * each named record level 1 and 1 HP through the game's layout; Sf2Image and SfImage then add the
 * gold and caravan bytes near it.
 */
#include "tests/support/test_images.h"

#include "core/byte_codec.h"
#include "core/character_record.h"
#include "core/record_layout.h"

#include <algorithm>

namespace tavrel {

namespace {

// A party that passes the party check: records cleared as far as they lie in
// bytes, and each named one a character of level 1 with 1 HP.
void PutParty(std::vector<std::uint8_t> &bytes, GameMode game, std::size_t base,
              std::span<const std::string_view> names)
{
    const std::size_t record_size = ProfileFor(game).record_size;
    // The clear is clamped to the buffer, so a base near or past the end clears only what lies
    // inside, or nothing.
    const std::size_t end = std::min(bytes.size(), base + RosterSize(game));
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(base, end)),
              bytes.begin() + static_cast<std::ptrdiff_t>(end), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t at = base + record_size * i;
        PutName(bytes, at, names[i]);
        // A record running past the end keeps its name but gets no level or HP.
        if (at + record_size > bytes.size())
            continue;
        const std::span<std::uint8_t> record = std::span(bytes).subspan(at, record_size);
        WriteField(game, record, Field::level, 1);
        WriteField(game, record, Field::hp_max, 1);
    }
}

} // namespace

void PutName(std::vector<std::uint8_t> &bytes, std::size_t position, std::string_view name)
{
    // Names longer than ten characters are cut to ten; shorter ones are padded with zero bytes.
    for (std::size_t i = 0; i < 10; ++i)
        bytes[position + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
}

std::vector<std::uint8_t> GensHeader(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size, 0x11);
    bytes[0] = 'G';
    bytes[1] = 'S';
    bytes[2] = 'T';
    return bytes;
}

std::vector<std::uint8_t> Unmarked(std::vector<std::uint8_t> bytes)
{
    for (std::size_t i = 0; i < 3 && i < bytes.size(); ++i)
        bytes[i] = 0;
    return bytes;
}

std::vector<std::uint8_t> Sf2Image(std::size_t size, std::size_t base)
{
    std::vector<std::uint8_t> bytes = GensHeader(size);
    constexpr std::string_view kNames[] = {"BOWIE", "SARAH", "CHESTER", "JAHA", "KAZIN", "SLADE"};
    PutParty(bytes, GameMode::ShiningForce2, base, kNames);
    // Written only when everything through the 64th caravan code fits: 3654 + 64 = 3718 bytes past
    // base.
    if (base + 3654 + 64 <= size) {
        WriteBe32(std::span(bytes).subspan(base + 3584).first<4>(), 100000);
        // The big-endian count 2 matches codes 10 and 11; the other 62 entries are 0x7F, free.
        bytes[base + 3652] = 0;
        bytes[base + 3653] = 2;
        for (std::size_t i = 0; i < 64; ++i)
            bytes[base + 3654 + i] = i < 2 ? static_cast<std::uint8_t>(10 + i) : 0x7F;
    }
    return bytes;
}

std::vector<std::uint8_t> SfImage(std::size_t size, std::size_t base)
{
    std::vector<std::uint8_t> bytes = GensHeader(size);
    constexpr std::string_view kNames[] = {"Max", "Lowe", "Ken", "Luke", "Tao"};
    PutParty(bytes, GameMode::ShiningForce, base, kNames);
    // The gold takes the four bytes before base, so a base under 4 leaves it out.
    if (base >= 4)
        WriteBe32(std::span(bytes).subspan(base - 4).first<4>(), 1234);
    return bytes;
}

} // namespace tavrel
