#pragma once

#include "settings/settings_flags.h"
#include "ui/dialog_window.h"

namespace tavrel {

class RecentMenu;
struct EditorState;

// Template 142: three option bits, each switched the moment its box is
// clicked, and "Clear recent list". Nothing is undone on closing and nothing
// reaches the disk before exit.
class ConfigDialog
{
public:
    // recentMenu: the main dialog's Recent submenu, emptied with the list.
    ConfigDialog(QWidget *owner, EditorState &state, RecentMenu &recentMenu);

    DialogWindow &window() { return window_; }

private:
    bool Command(int id);
    void StoreOption(int id, SettingsFlags bit);

    DialogWindow window_;
    EditorState &state_;
    RecentMenu &recentMenu_;
};

} // namespace tavrel
