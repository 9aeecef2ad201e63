/*
 * Builds the options dialog from its template, checks each option box from the settings flags as
 * it opens, and sends every command through Command. A box click copies that box's checked state
 * into its flag bit, Clear recent empties both the stored list and the Recent submenu, and OK or
 * Exit ends the dialog. RunConfigDialog shows it modally and returns once it ends.
 */
#include "ui/config_dialog.h"

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "settings/recent_list.h"
#include "ui/editor_state.h"
#include "ui/secondary_dialogs.h"

#include <array>

namespace tavrel {

namespace {

// Pairs a check box's control id with the settings bit it switches.
struct OptionBox
{
    int id;
    SettingsFlags bit;
};

// In the order the boxes are set when the dialog opens. NOCONFIRM has no box.
constexpr std::array kOptionBoxes{
    OptionBox{.id = ids::kAutoSearchBox, .bit = AUTOSEARCH},
    OptionBox{.id = ids::kAutoRecentBox, .bit = AUTORECENT},
    OptionBox{.id = ids::kSwitchCheckBox, .bit = SWITCHCHECK},
};

// Returns nullptr for any id that is not an option box, so Command goes on to test the other
// commands.
const OptionBox *FindOptionBox(int id)
{
    for (const OptionBox &box : kOptionBoxes) {
        if (box.id == id)
            return &box;
    }
    return nullptr;
}

} // namespace

ConfigDialog::ConfigDialog(QWidget *owner, EditorState &state, RecentMenu &recentMenu)
    : window_(*FindDialogTemplate(kConfigDialogTemplate), owner)
    , state_(state)
    , recentMenu_(recentMenu)
{
    // The notification kind is ignored; Command returns whether it handled the id.
    window_.setCommandHandler([this](int id, Notification) { return Command(id); });
    for (const OptionBox &box : kOptionBoxes)
        window_.setChecked(box.id, (state_.settings.flags & box.bit) != 0);
}

bool ConfigDialog::Command(int id)
{
    if (const OptionBox *box = FindOptionBox(id)) {
        StoreOption(id, box->bit);
        return true;
    }
    if (id == ids::kClearRecent) {
        ClearRecent(state_.settings.recent, recentMenu_);
        return true;
    }
    // Esc and the close box also arrive here as kExit, through DialogWindow::reject, so every way
    // out ends with 0.
    if (id == ids::kOk || id == ids::kExit) {
        window_.end(0);
        return true;
    }
    return false;
}

// Whatever the notification, the box's present state decides.
void ConfigDialog::StoreOption(int id, SettingsFlags bit)
{
    if (window_.isChecked(id))
        state_.settings.flags |= bit;
    else
        state_.settings.flags &= ~bit;
}

void RunConfigDialog(QWidget *owner, EditorState &state, RecentMenu &recentMenu)
{
    // The dialog lives on the stack; exec blocks until end() is called.
    ConfigDialog dialog(owner, state, recentMenu);
    dialog.window().exec();
}

} // namespace tavrel
