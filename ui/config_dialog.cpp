#include "ui/config_dialog.h"

#include "resources/dialog_templates.h"
#include "settings/recent_list.h"
#include "ui/editor_state.h"
#include "ui/secondary_dialogs.h"

#include <array>

namespace {

constexpr int kClearRecent = 1181;
constexpr int kOk = 1052;
constexpr int kClose = 2;

struct OptionBox
{
    int id;
    SettingsFlags bit;
};

// In the order the boxes are set when the dialog opens. NOCONFIRM has no box.
constexpr std::array kOptionBoxes{
    OptionBox{.id = 1183, .bit = AUTOSEARCH},
    OptionBox{.id = 1180, .bit = AUTORECENT},
    OptionBox{.id = 1279, .bit = SWITCHCHECK},
};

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
    if (id == kClearRecent) {
        ClearRecent(state_.settings.recent, recentMenu_);
        return true;
    }
    if (id == kOk || id == kClose) {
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
    ConfigDialog dialog(owner, state, recentMenu);
    dialog.window().exec();
}
