#pragma once

#include "settings/recent_menu.h"

class QMenu;

namespace tavrel {

class DialogWindow;

// The File menu's Recent submenu, driven by the recent list. Its items show
// the paths whole and report commands 3000-3005 to the dialog.
class RecentSubmenu : public RecentMenu
{
public:
    explicit RecentSubmenu(DialogWindow &window);

    void InsertItem(int position, int command, std::string_view text) override;
    void SetItemText(int command, std::string_view text) override;
    void DeleteItem(int command) override;

private:
    DialogWindow &window_;
    QMenu *menu_;
};

} // namespace tavrel
