#include "ui/unknown_values_dialog.h"

#include "core/record_layout.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "ui/character_list.h"
#include "ui/editor_state.h"
#include "ui/secondary_dialogs.h"

#include <QLineEdit>

namespace tavrel {

namespace {

// Edits from the first raw edit on stand for the unlabelled bytes in order.
constexpr int kPastByteEdits = ids::kFirstRawEdit + int(kUnlabelledBytes.size());

// The unlabelled byte an edit stands for, by its position in the dialog.
std::optional<std::size_t> ByteOfEdit(GameMode game, int edit)
{
    return UnlabelledByteOffset(game, static_cast<std::size_t>(edit - ids::kFirstRawEdit));
}

} // namespace

UnknownValuesDialog::UnknownValuesDialog(QWidget *owner, EditorState &state)
    : window_(*FindDialogTemplate(kUnknownValuesDialogTemplate), owner)
    , state_(state)
{
    window_.setCommandHandler([this](int id, Notification n) { return Command(id, n); });
    // The edits without a byte in this game would take text that goes nowhere.
    for (int id = ids::kFirstRawEdit; id < kPastByteEdits; ++id) {
        if (auto *edit = qobject_cast<QLineEdit *>(window_.control(id)))
            edit->setReadOnly(!ByteOfEdit(state_.session.game, id));
    }
    FillCharacterList(window_, ids::kRawCharacterList, 0, state_);
    state_.session.roster.dialog_record = 0;
    ShowUnknownValues();
}

bool UnknownValuesDialog::Command(int id, Notification notification)
{
    if (id == ids::kExit || id == ids::kOk) {
        window_.end(0);
        return true;
    }
    // The hidden edits report too; they are never filled and stand for no
    // byte, so nothing is written for them.
    if (id >= ids::kFirstRawEdit && id <= ids::kLastReportingRawEdit) {
        if (state_.session.roster.Located() && !state_.sync_guard)
            WriteUnknownValue(id, notification);
        return true;
    }
    if (id == ids::kRawCharacterList) {
        if (notification == Notification::SelChange)
            PickRecord();
        return true;
    }
    return false;
}

void UnknownValuesDialog::PickRecord()
{
    const int picked = window_.listSelection(ids::kRawCharacterList);
    if (picked < 0 || picked >= kRosterCount)
        return;
    state_.session.roster.dialog_record = picked;
    ShowUnknownValues();
}

// Showing a number reports a change, whose write-back stores the same byte again.
void UnknownValuesDialog::ShowUnknownValues()
{
    const auto record = state_.session.roster.dialog_record
                            ? RecordSpan(state_.session.image, state_.session.roster,
                                         state_.session.game, *state_.session.roster.dialog_record)
                            : std::nullopt;
    for (int id = ids::kFirstRawEdit; id < kPastByteEdits; ++id) {
        const std::optional<std::size_t> offset = ByteOfEdit(state_.session.game, id);
        if (!offset)
            continue;
        if (record)
            window_.setNumber(id, (*record)[*offset]);
        else
            window_.setText(id, QString());
    }
}

// Each edit is a step of the journal; typing into one merges.
void UnknownValuesDialog::WriteUnknownValue(int edit, Notification notification)
{
    Session &session = state_.session;
    const std::optional<std::size_t> offset = ByteOfEdit(session.game, edit);
    const std::optional<int> shown = session.roster.dialog_record;
    if (notification == Notification::KillFocus)
        session.journal.EndMerge();
    const std::optional<unsigned> value = window_.number(edit);
    if (!offset || !shown || !value)
        return;
    session.journal.Begin(session);
    if (const auto record = RecordSpan(session.image, session.roster, session.game, *shown))
        (*record)[*offset] = static_cast<std::uint8_t>(*value & 0xFF);
    session.journal.Commit(session, "Unknown force value", shown,
                           notification == Notification::Change ? edit : 0);
}

void RunUnknownValuesDialog(QWidget *owner, EditorState &state)
{
    UnknownValuesDialog dialog(owner, state);
    dialog.window().exec();
}

} // namespace tavrel
