/*
 * Generates deterministic save-state images for the demo tool and the tests. MakeState sizes the
 * buffer to kStateSize, fills it with xorshift noise kept below 0x40 and writes the "GST" mark at
 * the start. It then zeroes 30 records at the game's roster offset and writes that game's party
 * into the first of them, using the game's own record layout. MakeDump takes such a state and
 * clears the mark. WriteState and CreateState share one fopen, fwrite and fclose helper and differ
 * only in the open mode.
 */
#include "tools/demo_state.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace tavrel {

namespace demo {
namespace {

// One party member as the generator lays it down. Codes index the game's
// class, item and spell tables; 0xFF in an item or spell entry means "leave
// the slot empty" in the game's own way.
struct Member
{
    std::string_view name;
    std::uint8_t class_code;
    std::uint8_t level;
    // Written twice in each layout, as maximum and current, big-endian.
    std::uint16_t hp;
    // Also written twice, as maximum and current.
    std::uint8_t mp;
    std::array<std::uint8_t, 4> stats; // attack, defence, agility, movement
    std::uint8_t exp;
    std::array<std::uint8_t, 4> items;  // bit 7: equipped
    std::array<std::uint8_t, 4> spells; // level index * 64 + spell code
};

// Each layout turns this into its own empty marker: PutShiningForce2Member writes 0x7F or 0x3F,
// while PutShiningForceMember keeps 0xFF.
constexpr std::uint8_t kNone = 0xFF;

// Eight members for GameMode::ShiningForce2, the first named BOWIE. Roster slots 8 to 29 stay
// zeroed.
constexpr std::array kShiningForce2Party{
    Member{"BOWIE",
           0,
           5,
           24,
           0,
           {14, 14, 10, 6},
           42,
           {0x80 | 57, 0, kNone, kNone},
           {kNone, kNone, kNone, kNone}},
    Member{"SARAH",
           4,
           4,
           17,
           14,
           {6, 6, 9, 5},
           70,
           {0x80 | 85, 1, kNone, kNone},
           {0x40 | 0, 0x00 | 8, kNone, kNone}},
    Member{"CHESTER",
           1,
           4,
           19,
           0,
           {12, 10, 9, 7},
           15,
           {0x80 | 73, kNone, kNone, kNone},
           {kNone, kNone, kNone, kNone}},
    Member{"JAHA",
           2,
           5,
           20,
           0,
           {13, 11, 6, 4},
           88,
           {0x80 | 34, 3, kNone, kNone},
           {kNone, kNone, kNone, kNone}},
    Member{"KAZIN",
           3,
           4,
           14,
           12,
           {8, 5, 8, 5},
           33,
           {0x80 | 86, kNone, kNone, kNone},
           {0x40 | 11, 0x00 | 10, kNone, kNone}},
    Member{"SLADE",
           10,
           6,
           21,
           0,
           {15, 9, 14, 6},
           5,
           {0x80 | 103, 4, 23, kNone},
           {kNone, kNone, kNone, kNone}},
    Member{"KIWI",
           11,
           3,
           18,
           0,
           {10, 16, 5, 4},
           61,
           {kNone, kNone, kNone, kNone},
           {kNone, kNone, kNone, kNone}},
    Member{"PETER",
           26,
           7,
           25,
           0,
           {16, 12, 12, 7},
           12,
           {kNone, kNone, kNone, kNone},
           {kNone, kNone, kNone, kNone}},
};

// Five members for GameMode::ShiningForce, the first named Max. The rest of the 30 slots stay
// zeroed.
constexpr std::array kShiningForceParty{
    Member{"Max",
           0,
           5,
           26,
           0,
           {15, 12, 10, 6},
           40,
           {0x80 | 29, 0, kNone, kNone},
           {kNone, kNone, kNone, kNone}},
    Member{"Lowe",
           6,
           4,
           16,
           12,
           {6, 7, 8, 5},
           72,
           {0x80 | 53, 1, kNone, kNone},
           {0x40 | 0, kNone, kNone, kNone}},
    Member{"Ken",
           1,
           4,
           20,
           0,
           {13, 11, 9, 7},
           18,
           {0x80 | 40, kNone, kNone, kNone},
           {kNone, kNone, kNone, kNone}},
    Member{"Luke",
           2,
           5,
           21,
           0,
           {14, 10, 6, 4},
           80,
           {0x80 | 48, 0x40 | 2, kNone, kNone},
           {kNone, kNone, kNone, kNone}},
    Member{"Tao",
           4,
           4,
           13,
           14,
           {7, 5, 8, 5},
           30,
           {0x80 | 53, kNone, kNone, kNone},
           {0x40 | 9, 0x00 | 10, kNone, kNone}},
};

// Stores the low width bytes of value, most significant first, by filling from the last byte
// backwards while shifting value right by 8. For example, hp 24 with width 2 gives 00 18. Bytes of
// value beyond width are dropped, and at + width must lie within bytes.
void PutBe(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint32_t value, int width)
{
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        bytes[at + i] = static_cast<std::uint8_t>(value & 0xFF);
}

void PutName(std::vector<std::uint8_t> &bytes, std::size_t at, std::string_view name)
{
    // Always writes exactly 10 bytes: a shorter name is padded with zeros (CHESTER leaves 3), and
    // a longer one is cut.
    for (std::size_t i = 0; i < 10; ++i)
        bytes[at + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
}

// Shining Force II: 56-byte records; items are (crack byte, item byte) pairs,
// an empty item is 0x7F and an empty spell 0x3F.
void PutShiningForce2Member(std::vector<std::uint8_t> &bytes, std::size_t at, const Member &m)
{
    PutName(bytes, at, m.name);
    bytes[at + 10] = m.class_code;
    bytes[at + 11] = m.level;
    PutBe(bytes, at + 12, m.hp, 2);
    PutBe(bytes, at + 14, m.hp, 2);
    bytes[at + 16] = m.mp;
    bytes[at + 17] = m.mp;
    // Each stat takes a pair of bytes. The second is 2 higher for attack and defence and equal for
    // agility and movement, so an attack of 14 gives 14 and 16.
    for (std::size_t s = 0; s < 4; ++s) {
        bytes[at + 18 + 2 * s] = m.stats[s];
        bytes[at + 19 + 2 * s] = m.stats[s] + (s < 2 ? 2 : 0);
    }
    // Item k uses bytes 32 + 2k and 33 + 2k, the first always 0. Spells use bytes 40 to 43.
    for (std::size_t k = 0; k < 4; ++k) {
        bytes[at + 32 + 2 * k] = 0;
        bytes[at + 33 + 2 * k] = m.items[k] == kNone ? 0x7F : m.items[k];
        bytes[at + 40 + k] = m.spells[k] == kNone ? 0x3F : m.spells[k];
    }
    // Bytes this function never writes, such as 26 to 31, 44 to 47, 49 and 52 to 53, keep the
    // zeros from PutShiningForce2Party.
    bytes[at + 48] = m.exp;
    // Both values are derived from level: level 5 gives 15 at byte 50 and 5 / 3 = 1 at byte 54,
    // each as a 2-byte big-endian value.
    PutBe(bytes, at + 50, m.level * 3u, 2);
    PutBe(bytes, at + 54, m.level / 3u, 2);
}

// Shining Force: 40-byte records; 0xFF marks an empty item or spell slot.
void PutShiningForceMember(std::vector<std::uint8_t> &bytes, std::size_t at, const Member &m)
{
    PutName(bytes, at, m.name);
    bytes[at + 10] = m.class_code;
    bytes[at + 11] = m.level;
    // Stats take one byte each at 12 to 15. Byte 16, bytes 24 and 25, and bytes 34 to 39 are never
    // written and keep the zeros from PutShiningForceParty.
    for (std::size_t s = 0; s < 4; ++s)
        bytes[at + 12 + s] = m.stats[s];
    bytes[at + 17] = m.exp;
    PutBe(bytes, at + 18, m.hp, 2);
    PutBe(bytes, at + 20, m.hp, 2);
    bytes[at + 22] = m.mp;
    bytes[at + 23] = m.mp;
    for (std::size_t k = 0; k < 4; ++k) {
        bytes[at + 26 + k] = m.items[k];
        bytes[at + 30 + k] = m.spells[k];
    }
}

// Filler in the range 0x00-0x3F never spells an upper- or mixed-case name.
void FillNoise(std::vector<std::uint8_t> &bytes)
{
    // A 32-bit xorshift seeded with a fixed constant, so every run produces the same bytes.
    std::uint32_t x = 0x2545F491;
    for (auto &b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Masking to six bits keeps every filler byte below 'A', so no letter appears.
        b = static_cast<std::uint8_t>(x & 0x3F);
    }
    // Written after the noise so the mark replaces it. MakeDump zeroes these three bytes again.
    bytes[0] = 'G';
    bytes[1] = 'S';
    bytes[2] = 'T';
}

void PutShiningForce2Party(std::vector<std::uint8_t> &bytes, std::size_t roster)
{
    // Each of the 30 records is zeroed before a member is written, so unused bytes and slots past
    // the party are 0 rather than filler.
    for (std::size_t i = 0; i < 30; ++i) {
        const std::size_t at = roster + 56 * i;
        std::fill(bytes.begin() + at, bytes.begin() + at + 56, 0);
        if (i < kShiningForce2Party.size())
            PutShiningForce2Member(bytes, at, kShiningForce2Party[i]);
    }
    PutBe(bytes, roster + 3584, 1250, 4);
    // The count at roster + 3652 is the number of listed entries, 3. The 64 slots that follow hold
    // those entries and then 0x7F, the same empty marker items use in this layout.
    const std::array<std::uint8_t, 3> caravan{0, 19, 45};
    PutBe(bytes, roster + 3652, caravan.size(), 2);
    for (std::size_t j = 0; j < 64; ++j)
        bytes[roster + 3654 + j] = j < caravan.size() ? caravan[j] : 0x7F;
}

void PutShiningForceParty(std::vector<std::uint8_t> &bytes, std::size_t roster)
{
    // Writes a fixed 4-byte value directly before the roster, so roster must be at least 4.
    PutBe(bytes, roster - 4, 860, 4);
    for (std::size_t i = 0; i < 30; ++i) {
        const std::size_t at = roster + 40 * i;
        std::fill(bytes.begin() + at, bytes.begin() + at + 40, 0);
        if (i < kShiningForceParty.size())
            PutShiningForceMember(bytes, at, kShiningForceParty[i]);
    }
}

} // namespace

std::size_t RosterOffset(GameMode game)
{
    // Any mode other than GameMode::ShiningForce gets the ShiningForce2 offset.
    return game == GameMode::ShiningForce ? kShiningForceRoster : kShiningForce2Roster;
}

std::vector<std::uint8_t> MakeState(GameMode game)
{
    // The vector starts zeroed, and FillNoise then overwrites every byte.
    std::vector<std::uint8_t> bytes(kStateSize);
    FillNoise(bytes);
    if (game == GameMode::ShiningForce)
        PutShiningForceParty(bytes, kShiningForceRoster);
    else
        PutShiningForce2Party(bytes, kShiningForce2Roster);
    return bytes;
}

std::vector<std::uint8_t> MakeDump(GameMode game)
{
    std::vector<std::uint8_t> bytes = MakeState(game);
    // Clears exactly the three mark bytes that FillNoise wrote.
    std::fill_n(bytes.begin(), 3, std::uint8_t{0});
    return bytes;
}

namespace {

bool Write(const std::string &path, const std::vector<std::uint8_t> &bytes, const char *mode)
{
    // mode is passed straight to fopen, and "wbx" makes it fail when the file already exists.
    std::FILE *file = std::fopen(path.c_str(), mode);
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even after a short write. Success needs both the full write and a clean close,
    // and a failed write can leave a partial file behind.
    return std::fclose(file) == 0 && written;
}

} // namespace

bool WriteState(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    return Write(path, bytes, "wb");
}

bool CreateState(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    return Write(path, bytes, "wbx");
}

} // namespace demo

} // namespace tavrel
