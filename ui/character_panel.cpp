/*
 * Connects the main dialog's character controls to the current record. ShowCharacter copies the
 * name, every numeric field the game has, the class, the item and spell slots and the gold into
 * the controls. The Store methods each write one control back into the record or the image.
 * StoreField also applies the Sync values option, moving a partner field by the same amount.
 * showingName_ makes StoreName refuse while ShowCharacter sets the name, and state_.sync_guard is
 * raised while StoreField updates a partner edit.
 */
#include "ui/character_panel.h"

#include "core/character_record.h"
#include "resources/control_ids.h"
#include "ui/current_record.h"
#include "ui/dialog_window.h"
#include "ui/editor_state.h"
#include "ui/item_panels.h"

#include <QScopedValueRollback>
#include <QString>

#include <array>

namespace tavrel {

namespace {

// A numeric edit, its field and its Sync values partner (0: none). In the
// order the panel shows them.
struct NumberEdit
{
    int id;
    Field field;
    int partner;
};

// The order sets the order in which ShowCharacter fills the edits. Each partner pair is listed
// both ways, so either side can drive the other.
constexpr std::array kNumberEdits{
    NumberEdit{ids::kLevel, Field::level, 0},
    NumberEdit{ids::kHpMax, Field::hp_max, ids::kHpNow},
    NumberEdit{ids::kHpNow, Field::hp_now, ids::kHpMax},
    NumberEdit{ids::kMpMax, Field::mp_max, ids::kMpNow},
    NumberEdit{ids::kMpNow, Field::mp_now, ids::kMpMax},
    NumberEdit{ids::kAttBase, Field::att_base, ids::kAttMod},
    NumberEdit{ids::kAttMod, Field::att_mod, ids::kAttBase},
    NumberEdit{ids::kDefBase, Field::def_base, ids::kDefMod},
    NumberEdit{ids::kDefMod, Field::def_mod, ids::kDefBase},
    NumberEdit{ids::kAgiBase, Field::agi_base, ids::kAgiMod},
    NumberEdit{ids::kAgiMod, Field::agi_mod, ids::kAgiBase},
    NumberEdit{ids::kMovBase, Field::mov_base, ids::kMovMod},
    NumberEdit{ids::kMovMod, Field::mov_mod, ids::kMovBase},
    NumberEdit{ids::kExp, Field::exp, 0},
    NumberEdit{ids::kDefeats, Field::defeats, 0},
    NumberEdit{ids::kKills, Field::kills, 0},
};

// Linear search. Ids outside the table give nullptr, and StoreField then does nothing.
const NumberEdit *FindEdit(int id)
{
    for (const NumberEdit &edit : kNumberEdits) {
        if (edit.id == id)
            return &edit;
    }
    return nullptr;
}

} // namespace

CharacterPanel::CharacterPanel(DialogWindow &window, EditorState &state, ItemPanels &items)
    : window_(window)
    , state_(state)
    , items_(items)
{
}

void CharacterPanel::ShowCharacter()
{
    // The span stays valid: the write-backs this raises change bytes, never the buffer.
    const auto record = CurrentRecord(state_);
    {
        // The rollback restores showingName_ when the block ends. StoreName returns false in
        // between.
        const QScopedValueRollback showing(showingName_, true);
        window_.setBytes(ids::kName, record ? ReadName(*record) : std::string());
    }
    for (const NumberEdit &edit : kNumberEdits) {
        // Edits of fields the game lacks are disabled and keep their text.
        if (!FieldLayout(state_.session.game, edit.field))
            continue;
        if (record)
            window_.setNumber(edit.id, *ReadField(state_.session.game, *record, edit.field));
        else
            window_.setText(edit.id, {});
    }
    // Without a record, the class list keeps its current selection.
    if (record)
        window_.selectListItem(ids::kClassList,
                               int(*ReadField(state_.session.game, *record, Field::class_code)));
    items_.ShowItemSlots();
    items_.ShowSpellSlots();
    // Gold is read from the image and roster, not from the record.
    const auto gold = ReadGold(state_.session.image, state_.session.roster);
    if (gold)
        window_.setNumber(ids::kGold, *gold);
    else
        window_.setText(ids::kGold, {});
}

bool CharacterPanel::StoreName()
{
    const auto record = CurrentRecord(state_);
    // False tells the caller that nothing was stored: either the name is being shown or no record
    // is current.
    if (showingName_ || !record)
        return false;
    WriteName(*record, window_.bytes(ids::kName));
    return true;
}

void CharacterPanel::StoreClass()
{
    const auto record = CurrentRecord(state_);
    const int selected = window_.listSelection(ids::kClassList);
    // A negative selection stores nothing.
    if (record && selected >= 0)
        WriteField(state_.session.game, *record, Field::class_code, unsigned(selected));
}

void CharacterPanel::StoreByteField(int id)
{
    // The modulus only bounds the partner's adjusted value. The typed value itself is passed to
    // WriteField as it is.
    StoreField(id, 0x100);
}

void CharacterPanel::StoreWordField(int id)
{
    StoreField(id, 0x10000);
}

void CharacterPanel::StoreGold()
{
    if (const auto value = window_.number(ids::kGold))
        WriteGold(state_.session.image, state_.session.roster, *value);
}

void CharacterPanel::StoreField(int id, unsigned modulus)
{
    const NumberEdit *edit = FindEdit(id);
    const auto record = CurrentRecord(state_);
    const auto value = window_.number(id);
    if (!edit || !record || !value)
        return;
    const auto old = ReadField(state_.session.game, *record, edit->field);
    if (!old)
        return; // the game has no such field
    // Sync applies only to paired fields, only in GameMode::ShiningForce2, and only when the Sync
    // values box is checked.
    const bool sync = edit->partner != 0 && state_.session.game == GameMode::ShiningForce2 &&
                      window_.isChecked(ids::kSyncValues);
    const NumberEdit *partner = sync ? FindEdit(edit->partner) : nullptr;
    unsigned moved = 0;
    if (partner) {
        // Unsigned arithmetic wraps modulo 2^32, of which both moduli are divisors.
        moved =
            (*ReadField(state_.session.game, *record, partner->field) + *value - *old) % modulus;
        WriteField(state_.session.game, *record, partner->field, moved);
    }
    WriteField(state_.session.game, *record, edit->field, *value);
    if (partner) {
        // The guard is up only while the partner edit gets its new text. The partner byte already
        // holds moved by then.
        const QScopedValueRollback guard(state_.sync_guard, true);
        window_.setNumber(partner->id, moved);
    }
}

} // namespace tavrel
