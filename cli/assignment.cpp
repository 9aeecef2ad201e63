/*
 * Turns "FIELD=VALUE" text into an Assignment variant and writes one into a character record or
 * the party's data. ParseAssignment splits at the first '=' and tries the keys in order: the name,
 * the record's numeric fields, then gold, caravan, item and spell keys. Every value is read as a
 * number first and only then looked up as a name in the game's tables. Each parser returns either
 * an assignment or none, setting problem when it knows why. ApplyAssignment visits the variant
 * with Applier, which reads a slot, changes only the given parts, writes it back, and turns party
 * data outside the file into a problem.
 */
#include "cli/assignment.h"

#include "cli/number_text.h"
#include "cli/open_save.h"
#include "core/character_record.h"
#include "core/name_tables.h"

namespace tavrel {

namespace {

// A slot number taken from a key, and the text that followed its digits.
struct SlotKey
{
    int slot;
    std::string_view suffix; // what follows the number: "", "_equipped", ...
};

std::string Quoted(std::string_view text)
{
    return '"' + std::string(text) + '"';
}

// "item2_cracked" with prefix "item" gives slot 2 and "_cracked".
std::optional<SlotKey> SplitSlotKey(std::string_view key, std::string_view prefix, int slots)
{
    if (!key.starts_with(prefix))
        return std::nullopt;
    key.remove_prefix(prefix.size());
    // digits is npos when the key ends in its digits. substr(0, npos) then takes all of the rest.
    const std::size_t digits = key.find_first_not_of("0123456789");
    const std::string_view number = key.substr(0, digits);
    // More than two digits gives no slot. The slot must also be below slots: with slots 4, "item3"
    // gives 3 and "item4" gives none.
    const std::optional<std::uint32_t> slot =
        number.size() <= 2 ? ParseNumber(number) : std::nullopt;
    // Returns none without setting problem, so the caller can try other keys and finally report an
    // unknown field.
    if (!slot || *slot >= static_cast<std::uint32_t>(slots))
        return std::nullopt;
    return SlotKey{static_cast<int>(*slot),
                   digits == std::string_view::npos ? "" : key.substr(digits)};
}

// Reads a plain number, setting problem when the text is not one.
std::optional<std::uint32_t> Number(std::string_view value, std::string &problem)
{
    const auto number = ParseNumber(value);
    if (!number)
        problem = Quoted(value) + " is not a number from 0 to 4294967295";
    return number;
}

// A number, or the code of a name in the table.
std::optional<std::uint32_t> Code(std::span<const std::string_view> table, std::string_view value,
                                  std::string_view what, std::string &problem)
{
    // A number wins over a name. "3" is code 3 even if some name in the table reads "3".
    if (const auto number = ParseNumber(value))
        return number;
    // The blank spell names are list rows, not names anyone types.
    const auto code = value.empty() ? std::nullopt : CodeForName(table, value);
    if (!code)
        problem = Quoted(value) + " is neither a number nor " + std::string(what);
    // Narrows the table code to the stored unsigned width, or passes on none.
    return code ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*code)) : std::nullopt;
}

// Accepts exactly these four spellings. "True" or "yes" fails.
std::optional<bool> Flag(std::string_view value, std::string &problem)
{
    if (value == "1" || value == "true")
        return true;
    if (value == "0" || value == "false")
        return false;
    problem = Quoted(value) + " is not 0, 1, true or false";
    return std::nullopt;
}

// Looks the text up in the spell level names and gives that name's index as the level.
std::optional<int> Level(std::string_view value, std::string &problem)
{
    const auto level = CodeForName(SpellLevelNames(), value);
    if (!level)
        problem = "spell level " + Quoted(value) + " is not 1 to 4";
    return level;
}

// The assignment that make builds from the value, when there is a value.
template <typename Value, typename Make>
std::optional<Assignment> Build(const std::optional<Value> &value, Make make)
{
    // A failed parse has already written its reason, so Build just passes none on.
    if (!value)
        return std::nullopt;
    return make(*value);
}

std::optional<Assignment> ParseName(std::string_view value, std::string &problem)
{
    // The length is counted in bytes of the text as given.
    if (value.size() > kNameWriteLength) {
        problem = "name " + Quoted(value) + " is longer than 7 characters";
        return std::nullopt;
    }
    return SetName{std::string(value)};
}

std::optional<Assignment> ParseField(GameMode game, Field field, std::string_view value,
                                     std::string &problem)
{
    // The game's record has no place for this field, which is reported as an error rather than
    // written.
    if (!FieldLayout(game, field)) {
        problem = std::string(GameName(game)) + " has no " + std::string(FieldName(field));
        return std::nullopt;
    }
    // class_code also takes a class name from the game's table. Every other field takes only a
    // number.
    const auto number = field == Field::class_code
                            ? Code(NameTablesFor(game).class_names, value, "a class name", problem)
                            : Number(value, problem);
    return Build(number, [field](std::uint32_t v) { return SetField{field, v}; });
}

std::optional<Assignment> ParseItem(GameMode game, SlotKey key, std::string_view value,
                                    std::string &problem)
{
    const int slot = key.slot;
    // A bare "itemN" sets the code. "_equipped" and "_cracked" set a flag, so "item2_equipped=1"
    // gives slot 2 with equipped true. Any other suffix returns none with no problem set.
    if (key.suffix.empty()) {
        const auto code = Code(NameTablesFor(game).item_names, value, "an item name", problem);
        return Build(code, [slot](std::uint32_t c) { return SetItem{.slot = slot, .code = c}; });
    }
    const bool equipped = key.suffix == "_equipped";
    if (!equipped && key.suffix != "_cracked")
        return std::nullopt;
    return Build(Flag(value, problem), [slot, equipped](bool on) {
        return equipped ? SetItem{.slot = slot, .equipped = on}
                        : SetItem{.slot = slot, .cracked = on};
    });
}

std::optional<Assignment> ParseSpell(GameMode game, SlotKey key, std::string_view value,
                                     std::string &problem)
{
    const int slot = key.slot;
    if (key.suffix.empty()) {
        const auto code = Code(NameTablesFor(game).spell_names, value, "a spell name", problem);
        return Build(code, [slot](std::uint32_t c) { return SetSpell{.slot = slot, .code = c}; });
    }
    // "_level" is the only spell suffix. Any other suffix ends as an unknown field.
    if (key.suffix != "_level")
        return std::nullopt;
    return Build(Level(value, problem),
                 [slot](int level) { return SetSpell{.slot = slot, .level = level}; });
}

std::optional<Assignment> ParseCaravan(GameMode game, std::string_view key, std::string_view value,
                                       std::string &problem)
{
    // The game has no caravan, so every caravan key is refused with that reason.
    if (ProfileFor(game).caravan_slots == 0) {
        problem = std::string(GameName(game)) + " has no caravan";
        return std::nullopt;
    }
    // "caravan_count" has no digits, so it is matched whole before the entry keys are tried.
    if (key == "caravan_count")
        return Build(Number(value, problem), [](std::uint32_t v) { return SetCaravanCount{v}; });
    const auto entry = SplitSlotKey(key, "caravan", ProfileFor(game).caravan_slots);
    // An entry key accepts no suffix, so "caravan3_x" is unknown.
    if (!entry || !entry->suffix.empty())
        return std::nullopt;
    // Caravan codes use the shared caravan item list rather than the game's item table.
    const auto code = Code(CaravanItemNames(), value, "an item name", problem);
    return Build(code, [slot = entry->slot](std::uint32_t c) { return SetCaravanEntry{slot, c}; });
}

// Every key but name and the record's numeric fields; none with an empty
// problem when the key is not one of them.
std::optional<Assignment> ParseSlotOrParty(GameMode game, std::string_view key,
                                           std::string_view value, std::string &problem)
{
    // The order matters: keys starting with "caravan" are sent to ParseCaravan even when it
    // rejects them. Item and spell keys with a bad slot fall through to none.
    if (key == "gold")
        return Build(Number(value, problem), [](std::uint32_t v) { return SetGold{v}; });
    if (key.starts_with("caravan"))
        return ParseCaravan(game, key, value, problem);
    if (const auto item = SplitSlotKey(key, "item", kItemSlotCount))
        return ParseItem(game, *item, value, problem);
    if (const auto spell = SplitSlotKey(key, "spell", kSpellSlotCount))
        return ParseSpell(game, *spell, value, problem);
    return std::nullopt;
}

// Applies one assignment to the record of the chosen character or to the party.
class Applier
{
public:
    // Holds references to the session, the record bytes and problem, so it must not outlive them.
    Applier(Session &save, std::span<std::uint8_t> record, std::string &problem)
        : save_(save)
        , record_(record)
        , problem_(problem)
    {
    }

    bool operator()(const SetName &set) const
    {
        WriteName(record_, set.text);
        return true;
    }
    bool operator()(const SetField &set) const
    {
        return WriteField(save_.game, record_, set.field, set.value);
    }
    bool operator()(const SetItem &set) const
    {
        ItemSlot item = ReadItemSlot(save_.game, record_, set.slot);
        // Only the low 8 bits of a code are stored, so 0x1FF becomes 0xFF. With no code given, the
        // slot keeps its current code.
        item.code = set.code ? static_cast<int>(*set.code & 0xFF) : item.code;
        item.equipped = set.equipped.value_or(item.equipped);
        item.cracked = set.cracked.value_or(item.cracked);
        WriteItemSlot(save_.game, record_, set.slot, item);
        return true;
    }
    bool operator()(const SetSpell &set) const
    {
        // Reads the slot first, so that a change of code keeps the level and a change of level
        // keeps the code.
        const SpellSlot spell = ReadSpellSlot(save_.game, record_, set.slot);
        const int code = set.code ? static_cast<int>(*set.code & 0xFF) : spell.code;
        WriteSpellSlot(save_.game, record_, set.slot, code, set.level.value_or(spell.level));
        return true;
    }
    bool operator()(const SetGold &set) const
    {
        return Require(WriteGold(save_.image, save_.roster, set.value), "the gold");
    }
    bool operator()(const SetCaravanCount &set) const
    {
        // The count is cut to 8 bits, so 300 is written as 44.
        return Require(WriteCaravanCount(save_.image, save_.roster, save_.game,
                                         static_cast<std::uint8_t>(set.value)),
                       "the caravan");
    }
    bool operator()(const SetCaravanEntry &set) const
    {
        // StoreCaravanEntry gives no value when the caravan bytes fall outside the image.
        return Require(StoreCaravanEntry(save_, static_cast<std::size_t>(set.entry),
                                         static_cast<std::uint8_t>(set.code))
                           .has_value(),
                       "the caravan");
    }

private:
    // Turns a false write result into an "outside the file" reason naming the changed part.
    bool Require(bool inside, std::string_view what) const
    {
        if (!inside)
            problem_ = std::string(what) + " lies outside the file";
        return inside;
    }

    Session &save_;
    std::span<std::uint8_t> record_;
    std::string &problem_;
};

} // namespace

std::optional<Assignment> ParseAssignment(std::string_view text, GameMode game,
                                          std::string &problem)
{
    // The split is at the first '=', so "name=A=B" sets the name "A=B".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        problem = Quoted(text) + " is not FIELD=VALUE";
        return std::nullopt;
    }
    const std::string_view key = text.substr(0, equals);
    const std::string_view value = text.substr(equals + 1);
    if (key == "name")
        return ParseName(value, problem);
    // "class" is accepted as a short form of the field name class_code.
    if (const auto field = FieldFromName(key == "class" ? "class_code" : key))
        return ParseField(game, *field, value, problem);
    std::optional<Assignment> assignment = ParseSlotOrParty(game, key, value, problem);
    // A reason from a parser is kept. Only a key that no parser claimed becomes "unknown field".
    if (!assignment && problem.empty())
        problem = "unknown field " + Quoted(key);
    return assignment;
}

bool ApplyAssignment(Session &save, int character, const Assignment &assignment,
                     std::string &problem)
{
    // A located roster lies wholly inside the image, so the record exists.
    const auto record = RecordSpan(save.image, save.roster, save.game, character);
    // std::visit calls the Applier overload for the alternative the variant holds.
    return std::visit(Applier(save, *record, problem), assignment);
}

} // namespace tavrel
