/*
 * Fills every name list of the main dialog for one game: each item slot and each spell slot gets
 * its own copy of the same table, and each list is emptied, filled and set to entry 0 in that
 * order by one shared helper.
 */
#include "ui/name_combos.h"

#include "core/name_tables.h"
#include "core/record_layout.h"
#include "resources/control_ids.h"
#include "ui/dialog_window.h"
#include "ui/latin1.h"

#include <QString>
#include <QStringList>

#include <span>
#include <string_view>

namespace tavrel {

namespace {

void FillList(DialogWindow &window, int id, std::span<const std::string_view> names)
{
    QStringList texts;
    texts.reserve(qsizetype(names.size()));
    for (std::string_view name : names)
        texts << Latin1(name);
    // Resetting first means a later call for another game replaces the old names instead of
    // appending to them.
    window.resetList(id);
    window.addListItems(id, texts);
    window.selectListItem(id, 0);
}

} // namespace

void FillNameCombos(DialogWindow &window, GameMode game)
{
    const NameTables &tables = NameTablesFor(game);
    for (int k = 0; k < kItemSlotCount; ++k)
        FillList(window, ids::kItemList + k, tables.item_names);
    FillList(window, ids::kClassList, tables.class_names);
    for (int k = 0; k < kSpellSlotCount; ++k)
        FillList(window, ids::kSpellList + k, tables.spell_names);
    for (int k = 0; k < kSpellSlotCount; ++k)
        FillList(window, ids::kSpellLevelList + k, SpellLevelNames());
    FillList(window, ids::kCaravanSetTo, CaravanItemNames());
}

} // namespace tavrel
