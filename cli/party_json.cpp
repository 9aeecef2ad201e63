#include "cli/party_json.h"

#include "cli/number_text.h"
#include "cli/party_report.h"
#include "core/name_tables.h"

namespace tavrel {

namespace {

using Json = nlohmann::ordered_json;

std::string Latin1ToUtf8(std::string_view text)
{
    std::string utf8;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | byte >> 6);
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

Json CodeName(std::span<const std::string_view> table, int code)
{
    const auto name = NameForCode(table, code);
    return name ? Json(std::string(*name)) : Json(nullptr);
}

Json ItemJson(const NameTables &names, const ItemSlot &item)
{
    return {{"code", item.code},
            {"name", CodeName(names.item_names, item.code)},
            {"equipped", item.equipped},
            {"cracked", item.cracked}};
}

// The level as shown and set: "1" to "4".
Json SpellJson(const NameTables &names, const SpellSlot &spell)
{
    return {{"code", spell.code},
            {"name", CodeName(names.spell_names, spell.code)},
            {"level", spell.level + 1}};
}

Json CharacterJson(GameMode game, const CharacterReport &character)
{
    const NameTables &names = NameTablesFor(game);
    Json json{{"index", character.index}, {"name", Latin1ToUtf8(character.name)}};
    for (const FieldRow &row : kFieldRows) {
        const auto value = character.Value(row.field);
        if (!value)
            continue;
        json[std::string(row.name)] = *value;
        if (row.field == Field::class_code)
            json["class"] = CodeName(names.class_names, static_cast<int>(*value));
    }
    json["items"] = Json::array();
    for (const ItemSlot &item : character.items)
        json["items"].push_back(ItemJson(names, item));
    json["spells"] = Json::array();
    for (const SpellSlot &spell : character.spells)
        json["spells"].push_back(SpellJson(names, spell));
    return json;
}

Json SlotsJson(const PartyReport &party)
{
    Json slots = Json::array();
    for (const SlotReport &slot : party.slots)
        slots.push_back({{"number", slot.number},
                         {"in_use", slot.in_use},
                         {"checksum_ok", slot.checksum_ok},
                         {"shown", slot.number == party.slot}});
    return slots;
}

Json CaravanJson(const PartyReport &party)
{
    Json entries = Json::array();
    for (const std::uint8_t code : party.caravan)
        entries.push_back({{"code", code}, {"name", CodeName(CaravanItemNames(), code)}});
    return {{"count", *party.caravan_count}, {"items", std::move(entries)}};
}

} // namespace

Json PartyJson(const PartyReport &party)
{
    Json json{{"file", Latin1ToUtf8(party.path)},
              {"game", std::string(GameName(party.game))},
              {"game_mode", static_cast<int>(party.game)},
              {"format", party.format},
              {"format_key", party.format_key},
              {"compression", party.compression},
              {"roster_offset", party.roster_offset},
              {"roster_offset_hex", Hex(party.roster_offset)}};
    if (!party.slots.empty())
        json["slots"] = SlotsJson(party);
    json["characters"] = Json::array();
    for (const CharacterReport &character : party.characters)
        json["characters"].push_back(CharacterJson(party.game, character));
    json["gold"] = party.gold ? Json(*party.gold) : Json(nullptr);
    if (party.caravan_count && !party.caravan.empty())
        json["caravan"] = CaravanJson(party);
    return json;
}

} // namespace tavrel
