#include "core/party_check.h"

#include "core/character_record.h"
#include "core/name_tables.h"
#include "core/record_layout.h"

#include <algorithm>

namespace tavrel {

// Random bytes: one record passes the name and class checks with a chance of
// (191/256)^7 * 192/256 * 1/8, about 1 in 80 (1 in 16,000 in Shining Force,
// whose spell bytes must name a spell too); all 30 must, and record 0 must
// also hold a level and HP in range and one of the hero's classes, which
// leaves under 1 in 10^60 for a whole roster. Text fails the class check (a
// text byte is 32 or more), zeros the hero check.

namespace {

// What the game's own counters never pass: two-digit levels, EXP that turns
// into a level at 100, three-digit HP.
constexpr unsigned kMaxLevel = 99;
constexpr unsigned kMaxExp = 99;
constexpr unsigned kMaxHp = 999;

enum class NameField { empty, named, broken };

// Printable ASCII, as the games' name entry offers, and printable Latin-1, as
// the editor's window lets the user type.
bool IsText(std::uint8_t b)
{
    return (b >= 0x20 && b <= 0x7E) || b >= 0xA0;
}

// Bytes 0-6 hold text up to the first zero and zeros after it, as both the
// game and WriteName leave them. Byte 7 is never written by the editor: it
// ends a 7-character name or keeps a letter of a longer one. Bytes 8 and 9 are
// not read: the raw-values dialog edits them as numbers.
NameField CheckName(std::span<const std::uint8_t> record)
{
    std::size_t length = 0;
    while (length < kNameWriteLength && IsText(record[length]))
        ++length;
    for (std::size_t i = length; i < kNameWriteLength; ++i) {
        if (record[i] != 0)
            return NameField::broken;
    }
    const std::uint8_t after = record[kNameWriteLength];
    if (after != 0 && !IsText(after))
        return NameField::broken;
    return length == 0 ? NameField::empty : NameField::named;
}

// The checks every record passes, with a name or without one. Every spell
// byte of Shining Force II names a spell; Shining Force stores 0xFF or a code
// below 17.
PartyFault CheckRecordForm(GameMode game, std::span<const std::uint8_t> record)
{
    const NameTables &tables = NameTablesFor(game);
    if (CheckName(record) == NameField::broken)
        return PartyFault::name;
    if (*ReadField(game, record, Field::class_code) >= tables.class_names.size())
        return PartyFault::class_code;
    for (int slot = 0; slot < kSpellSlotCount; ++slot) {
        const auto code = static_cast<std::size_t>(ReadSpellSlot(game, record, slot).code);
        if (code >= tables.spell_names.size())
            return PartyFault::spell_code;
    }
    return PartyFault::none;
}

bool IsCharacter(GameMode game, std::span<const std::uint8_t> record)
{
    return CheckName(record) == NameField::named && *ReadField(game, record, Field::level) >= 1;
}

bool InRange(GameMode game, std::span<const std::uint8_t> record)
{
    const auto read = [&](Field field) { return *ReadField(game, record, field); };
    const unsigned hp_max = read(Field::hp_max);
    return read(Field::level) <= kMaxLevel && read(Field::exp) <= kMaxExp && hp_max >= 1 &&
           hp_max <= kMaxHp && read(Field::hp_now) <= kMaxHp;
}

bool IsHero(GameMode game, std::span<const std::uint8_t> record)
{
    const auto &classes = ProfileFor(game).hero_classes;
    return std::ranges::find(classes, *ReadField(game, record, Field::class_code)) != classes.end();
}

PartyCheck Fault(PartyFault fault, int record, const PartyCheck &counts = {})
{
    PartyCheck check = counts;
    check.fault = fault;
    check.record = record;
    return check;
}

std::string HeroClassNames(GameMode game)
{
    const auto &[base, promoted] = ProfileFor(game).hero_classes;
    const auto &names = NameTablesFor(game).class_names;
    return std::string(names[base]) + " or " + std::string(names[promoted]);
}

} // namespace

PartyCheck CheckParty(GameMode game, std::span<const std::uint8_t> roster)
{
    if (roster.size() < RosterSize(game))
        return Fault(PartyFault::short_roster, -1);
    const std::size_t size = ProfileFor(game).record_size;
    const auto record_at = [&](int i) {
        return roster.subspan(static_cast<std::size_t>(i) * size, size);
    };
    PartyCheck check;
    int first_out_of_range = -1;
    for (int i = 0; i < kRosterCount; ++i) {
        const auto record = record_at(i);
        if (const PartyFault fault = CheckRecordForm(game, record); fault != PartyFault::none)
            return Fault(fault, i);
        if (!IsCharacter(game, record))
            continue;
        ++check.characters;
        if (!InRange(game, record)) {
            ++check.out_of_range;
            if (first_out_of_range < 0)
                first_out_of_range = i;
        }
    }
    if (!IsCharacter(game, record_at(0)))
        return Fault(PartyFault::no_hero, 0, check);
    if (!IsHero(game, record_at(0)))
        return Fault(PartyFault::hero_class, 0, check);
    if (2 * check.out_of_range > check.characters)
        return Fault(PartyFault::values, first_out_of_range, check);
    return check;
}

bool LooksLikeParty(GameMode game, std::span<const std::uint8_t> roster)
{
    return CheckParty(game, roster).ok();
}

std::string DescribePartyFault(GameMode game, const PartyCheck &check)
{
    const std::string name(GameName(game));
    const std::string record = "record " + std::to_string(check.record);
    switch (check.fault) {
    case PartyFault::none:
        return {};
    case PartyFault::short_roster:
        return "fewer bytes than its 30 records";
    case PartyFault::name:
        return record + "'s name is not text padded with zeros";
    case PartyFault::class_code:
        return record + "'s class code is not a class of " + name;
    case PartyFault::spell_code:
        return record + " holds a spell " + name + " has no name for";
    case PartyFault::no_hero:
        return "record 0 holds no hero (no name, or level 0)";
    case PartyFault::hero_class:
        return "record 0's class is not the hero's (" + HeroClassNames(game) + ")";
    case PartyFault::values:
        return std::to_string(check.out_of_range) + " of " + std::to_string(check.characters) +
               " characters hold a level, EXP or HP out of " + name +
               "'s ranges (first: " + record + ")";
    }
    return {};
}

} // namespace tavrel
