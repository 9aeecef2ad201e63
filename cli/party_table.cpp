#include "cli/party_table.h"

#include "cli/number_text.h"
#include "cli/party_report.h"
#include "cli/text_table.h"
#include "core/name_tables.h"

#include <algorithm>

namespace tavrel {

namespace {

using Align = TextTable::Align;

// Record bytes reach a terminal: anything but printable ASCII is shown as \xHH.
std::string Printable(std::string_view text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\')
            shown += c;
        else
            shown += std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
    }
    return shown;
}

// "#code" for a code without a name (past the table, or one of its blank entries).
// Appended rather than "#" + text: GCC 12 at -O3 warns falsely (-Wrestrict)
// about a string put in front of a temporary one.
std::string CodeName(std::span<const std::string_view> table, int code)
{
    const auto name = NameForCode(table, code);
    if (name && !name->empty())
        return std::string(*name);
    std::string text = "#";
    text += std::to_string(code);
    return text;
}

std::string Number(std::optional<unsigned> value)
{
    return value ? std::to_string(*value) : "-";
}

std::string Pair(std::optional<unsigned> first, std::optional<unsigned> second)
{
    return second ? Number(first) + "/" + Number(second) : Number(first);
}

std::string ItemCell(const NameTables &names, const ItemSlot &item)
{
    std::string flags = std::string(item.equipped ? "E" : "") + (item.cracked ? "C" : "");
    std::string cell = CodeName(names.item_names, item.code);
    return flags.empty() ? cell : cell + " [" + flags + "]";
}

std::string SpellCell(GameMode game, const NameTables &names, const SpellSlot &spell)
{
    const std::string name = CodeName(names.spell_names, spell.code);
    if (spell.code == NoneSpellCode(game))
        return name;
    return name + " L" + std::string(SpellLevelNames()[static_cast<std::size_t>(spell.level)]);
}

std::vector<TextTable::Column> Columns()
{
    std::vector<TextTable::Column> columns{
        {"#", Align::Right},
        {"Name"},
        {"Class"},
        {"Lv", Align::Right},
        {"HP", Align::Right},
        {"MP", Align::Right},
        {"EXP", Align::Right},
        {"ATT", Align::Right},
        {"DEF", Align::Right},
        {"AGI", Align::Right},
        {"MOV", Align::Right},
        {"Kills", Align::Right},
        {"Defeats", Align::Right},
    };
    for (int slot = 0; slot < kItemSlotCount; ++slot)
        columns.push_back({"Item " + std::to_string(slot)});
    for (int slot = 0; slot < kSpellSlotCount; ++slot)
        columns.push_back({"Spell " + std::to_string(slot)});
    return columns;
}

std::vector<std::string> Row(GameMode game, const CharacterReport &c)
{
    const NameTables &names = NameTablesFor(game);
    const int class_code = static_cast<int>(*c.Value(Field::class_code));
    std::vector<std::string> cells{
        std::to_string(c.index),
        Printable(c.name),
        CodeName(names.class_names, class_code),
        Number(c.Value(Field::level)),
        Number(c.Value(Field::hp_now)) + "/" + Number(c.Value(Field::hp_max)),
        Number(c.Value(Field::mp_now)) + "/" + Number(c.Value(Field::mp_max)),
        Number(c.Value(Field::exp)),
        Pair(c.Value(Field::att_base), c.Value(Field::att_mod)),
        Pair(c.Value(Field::def_base), c.Value(Field::def_mod)),
        Pair(c.Value(Field::agi_base), c.Value(Field::agi_mod)),
        Pair(c.Value(Field::mov_base), c.Value(Field::mov_mod)),
        Number(c.Value(Field::kills)),
        Number(c.Value(Field::defeats)),
    };
    for (const ItemSlot &item : c.items)
        cells.push_back(ItemCell(names, item));
    for (const SpellSlot &spell : c.spells)
        cells.push_back(SpellCell(game, names, spell));
    return cells;
}

void WriteCaravan(const PartyReport &party, std::ostream &out)
{
    const std::size_t count = std::min<std::size_t>(*party.caravan_count, party.caravan.size());
    out << "Caravan (" << static_cast<unsigned>(*party.caravan_count) << "):";
    for (std::size_t entry = 0; entry < count; ++entry)
        out << (entry == 0 ? " " : ", ") << CodeName(CaravanItemNames(), party.caravan[entry]);
    out << '\n';
}

// "Slots: 1 (shown), 3", and a line for each slot the game would drop.
void WriteSlots(const PartyReport &party, std::ostream &out)
{
    out << "Slots:";
    const char *separator = " ";
    for (const SlotReport &slot : party.slots) {
        if (!slot.in_use || !slot.checksum_ok)
            continue;
        out << separator << slot.number << (slot.number == party.slot ? " (shown)" : "");
        separator = ", ";
    }
    out << '\n';
    for (const SlotReport &slot : party.slots) {
        if (slot.in_use && !slot.checksum_ok)
            out << "Slot " << slot.number
                << " is in use, but its checksum fails: the game treats it as empty\n";
    }
}

} // namespace

void WritePartyTable(const PartyReport &party, std::ostream &out)
{
    out << Printable(party.path) << ": " << GameName(party.game) << ", roster at "
        << Hex(party.roster_offset) << '\n';
    out << "Format: " << party.format << '\n';
    if (!party.slots.empty())
        WriteSlots(party, out);
    TextTable table(Columns());
    for (const CharacterReport &character : party.characters)
        table.AddRow(Row(party.game, character));
    table.Write(out);
    out << "Gold: " << (party.gold ? std::to_string(*party.gold) : "outside the file") << '\n';
    if (party.caravan_count && !party.caravan.empty())
        WriteCaravan(party, out);
}

} // namespace tavrel
