#include "cli/party_report.h"

#include "cli/open_save.h"

namespace tavrel {

namespace {

CharacterReport ReadCharacter(GameMode game, std::span<const std::uint8_t> record, int index)
{
    CharacterReport character;
    character.index = index;
    character.name = ReadName(record);
    for (const FieldRow &row : kFieldRows)
        character.fields[static_cast<std::size_t>(row.field)] = ReadField(game, record, row.field);
    for (int slot = 0; slot < kItemSlotCount; ++slot)
        character.items[static_cast<std::size_t>(slot)] = ReadItemSlot(game, record, slot);
    for (int slot = 0; slot < kSpellSlotCount; ++slot)
        character.spells[static_cast<std::size_t>(slot)] = ReadSpellSlot(game, record, slot);
    return character;
}

void ReadSlots(const Session &save, PartyReport &party)
{
    const std::optional<BatterySave> &battery = save.image.container.battery;
    if (!battery)
        return;
    for (std::size_t k = 0; k < battery->slots.size(); ++k)
        party.slots.push_back({.number = static_cast<int>(k) + 1,
                               .in_use = battery->slots[k].in_use,
                               .checksum_ok = battery->slots[k].checksum_ok});
    party.slot = SlotNumberAt(save.game, *save.roster.base);
}

} // namespace

PartyReport ReadParty(Session &save)
{
    PartyReport party;
    party.path = save.image.path.value_or("");
    const Container &container = save.image.container;
    party.format = DescribeFormat(container);
    party.format_key = FormatKey(container);
    party.compression = std::string(CompressionKey(container.compression));
    ReadSlots(save, party);
    party.game = save.game;
    party.roster_offset = *save.roster.base;
    // A located roster lies wholly inside the image, so every record exists.
    for (int index = 0; index < kRosterCount; ++index) {
        const auto record = RecordSpan(save.image, save.roster, save.game, index);
        party.characters.push_back(ReadCharacter(save.game, *record, index));
    }
    party.gold = ReadGold(save.image, save.roster);
    party.caravan_count = ReadCaravanCount(save.image, save.roster, save.game);
    if (const auto caravan = CaravanList(save.image, save.roster, save.game))
        party.caravan.assign(caravan->begin(), caravan->end());
    return party;
}

} // namespace tavrel
