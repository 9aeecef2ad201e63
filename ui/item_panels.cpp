/*
 * Moves a character's item and spell slots and the caravan inventory between the dialog's lists
 * and check boxes and the save image held in the editor state. The Show functions read each slot
 * through the record codecs and select the list row whose index is the stored code. The Store
 * functions read each selection back as that code and write it. Every slot function works on the
 * record CurrentRecord gives and does nothing while there is none. The caravan functions fetch the
 * caravan list again on each call and use a row of the caravan "List" as the index of an entry in
 * it.
 */
#include "ui/item_panels.h"

#include "core/character_record.h"
#include "core/name_tables.h"
#include "resources/control_ids.h"
#include "ui/current_record.h"
#include "ui/dialog_window.h"
#include "ui/editor_state.h"
#include "ui/latin1.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace tavrel {

namespace {

// A code that has a name in the caravan table shows that name; one without a name, say 200, shows
// as "Unknown (200)".
QString CaravanEntryText(std::uint8_t code)
{
    const std::optional<std::string_view> name = NameForCode(CaravanItemNames(), code);
    if (!name)
        return QStringLiteral("Unknown (%1)").arg(int(code));
    return Latin1(*name);
}

} // namespace

ItemPanels::ItemPanels(DialogWindow &window, EditorState &state)
    : window_(window)
    , state_(state)
{
}

void ItemPanels::ShowItemSlots()
{
    const auto record = CurrentRecord(state_);
    if (!record)
        return;
    // Slot k uses the controls at each base identifier plus k, so a slot's list and its two check
    // boxes share the same offset.
    for (int k = 0; k < kItemSlotCount; ++k) {
        const ItemSlot slot = ReadItemSlot(state_.session.game, *record, k);
        window_.setChecked(ids::kEquipped + k, slot.equipped);
        window_.setChecked(ids::kCracked + k, slot.cracked);
        window_.selectListItem(ids::kItemList + k, slot.code);
    }
}

void ItemPanels::ShowSpellSlots()
{
    const auto record = CurrentRecord(state_);
    if (!record)
        return;
    for (int k = 0; k < kSpellSlotCount; ++k) {
        const SpellSlot slot = ReadSpellSlot(state_.session.game, *record, k);
        window_.selectListItem(ids::kSpellLevelList + k, slot.level);
        // A Shining Force code past "- None -" has no row and shows no selection.
        window_.selectListItem(ids::kSpellList + k, slot.code);
    }
}

void ItemPanels::StoreItemSlots()
{
    const auto record = CurrentRecord(state_);
    if (!record)
        return;
    // A slot whose list shows no row keeps its bytes, and so do its two flags, since they are
    // written only together with the code.
    for (int k = 0; k < kItemSlotCount; ++k) {
        const int code = window_.listSelection(ids::kItemList + k);
        if (code < 0)
            continue; // a list without a selection has no code to store
        WriteItemSlot(state_.session.game, *record, k,
                      {.code = code,
                       .equipped = window_.isChecked(ids::kEquipped + k),
                       .cracked = window_.isChecked(ids::kCracked + k)});
    }
}

void ItemPanels::StoreSpellSlots()
{
    const auto record = CurrentRecord(state_);
    if (!record)
        return;
    // A spell level list without a selection stores level 0, through std::max of -1 and 0.
    for (int k = 0; k < kSpellSlotCount; ++k) {
        const int spell = window_.listSelection(ids::kSpellList + k);
        const int level = window_.listSelection(ids::kSpellLevelList + k);
        // No spell selected: the codec keeps the slot's byte.
        WriteSpellSlot(state_.session.game, *record, k,
                       spell < 0 ? std::nullopt : std::optional(spell), std::max(level, 0));
    }
}

void ItemPanels::ShowCaravan(int entry)
{
    // The list is emptied first, so when the caravan cannot be read it stays empty and "Set To" is
    // cleared.
    window_.resetList(ids::kCaravanList);
    const auto list = CaravanList(state_.session.image, state_.session.roster, state_.session.game);
    if (list) {
        QStringList entries;
        for (std::uint8_t code : *list)
            entries << CaravanEntryText(code);
        window_.addListItems(ids::kCaravanList, entries);
        window_.selectListItem(ids::kCaravanList, entry);
    }
    // The row is read back instead of trusting `entry`: an entry out of range leaves -1, and then
    // "Set To" selects nothing.
    const int chosen = window_.listSelection(ids::kCaravanList);
    window_.selectListItem(ids::kCaravanSetTo,
                           list && chosen >= 0 ? (*list)[std::size_t(chosen)] : -1);
}

void ItemPanels::PickCaravanEntry()
{
    // The caravan is read again, so the chosen row indexes the list as it is now.
    const auto list = CaravanList(state_.session.image, state_.session.roster, state_.session.game);
    const int entry = window_.listSelection(ids::kCaravanList);
    if (list && entry >= 0)
        window_.selectListItem(ids::kCaravanSetTo, (*list)[std::size_t(entry)]);
}

void ItemPanels::SetCaravanEntry()
{
    const int entry = window_.listSelection(ids::kCaravanList);
    const int code = window_.listSelection(ids::kCaravanSetTo);
    // Both lists need a selection; otherwise nothing is written.
    if (entry < 0 || code < 0)
        return;
    const std::optional<std::size_t> shown =
        StoreCaravanEntry(state_.session, std::size_t(entry), static_cast<std::uint8_t>(code));
    // The list is refilled only when StoreCaravanEntry gives an entry to show, and that entry is
    // then selected again.
    if (shown)
        ShowCaravan(int(*shown));
}

} // namespace tavrel
