/*
 * Implements the dialog that adds or replaces an offset-table entry for the current game. The
 * constructor fills the caption, the current file's extension, the roster base in hex and the
 * existing entries. Command routes Exit and Add, and ApplyAddOffset uses FindOffsetEntry to decide
 * whether to append, refuse a hard-coded entry, or overwrite after confirmation. Only a successful
 * apply closes the window.
 */
#include "ui/add_offset_dialog.h"

#include "core/version.h"
#include "io/path_ops.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "ui/editor_state.h"
#include "ui/latin1.h"
#include "ui/prompter.h"
#include "ui/secondary_dialogs.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrel {

namespace {

QString HexText(std::size_t value)
{
    // Uppercase hex without a prefix: 0x10C78 gives "10C78".
    return QString::number(value, 16).toUpper();
}

} // namespace

AddOffsetDialog::AddOffsetDialog(QWidget *owner, EditorState &state, Prompter &prompter)
    : window_(*FindDialogTemplate(kAddOffsetDialogTemplate), owner)
    , state_(state)
    , prompter_(prompter)
{
    window_.setCommandHandler([this](int id, Notification) { return Command(id); });
    window_.setCaption(
        QStringLiteral("Add an offset for %1").arg(Latin1(GameName(state_.session.game))));
    // A session without a path offers an empty extension.
    const std::optional<std::string> extension =
        state_.session.image.path ? FileExtension(*state_.session.image.path) : std::nullopt;
    window_.setBytes(ids::kOffsetExtension, extension.value_or(std::string()));
    // With no roster base, the field shows 0.
    window_.setText(ids::kOffsetHex, HexText(state_.session.roster.base.value_or(0)));
    for (const OffsetEntry &entry : state_.offsets)
        window_.addListItem(ids::kOffsetList, Latin1(FormatOffsetListLine(entry)));
}

bool AddOffsetDialog::Command(int id)
{
    if (id == ids::kExit) {
        window_.end(0);
        return true;
    }
    if (id == ids::kAdd) {
        if (ApplyAddOffset())
            window_.end(0);
        return true;
    }
    return false;
}

bool AddOffsetDialog::ApplyAddOffset()
{
    const std::string extension = window_.bytes(ids::kOffsetExtension);
    const std::int32_t offset = ReadHexOffset(window_.bytes(ids::kOffsetHex));
    const std::optional<std::size_t> existing =
        FindOffsetEntry(state_.offsets, extension, state_.session.game);
    // No entry exists for this extension and game, so a new one is appended and the dialog closes.
    if (!existing) {
        AddOffsetEntry(state_.offsets, extension, offset, static_cast<int>(state_.session.game),
                       false);
        return true;
    }
    OffsetEntry &entry = state_.offsets[*existing];
    // Hard-coded entries are never changed. The message is shown and the dialog stays open.
    if (entry.hard_coded) {
        prompter_.showMessage(
            &window_,
            QStringLiteral("Filetype: %1 is hard coded into Tavrel and will not be changed.")
                .arg(Latin1(entry.pattern)),
            Latin1(kProgramCaption));
        return false;
    }
    // Cancel also keeps the dialog open with its fields intact.
    if (!prompter_.askOkCancel(&window_, QStringLiteral("Extension exists, overwrite?"),
                               QStringLiteral("You sure?")))
        return false;
    entry.pattern = extension;
    entry.roster_offset = offset;
    return true;
}

void RunAddOffsetDialog(QWidget *owner, EditorState &state, Prompter &prompter)
{
    AddOffsetDialog dialog(owner, state, prompter);
    dialog.window().exec();
}

} // namespace tavrel
