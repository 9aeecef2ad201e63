/*
 * Tests for the configuration dialog. It edits state.settings.flags through three check boxes and
 * empties the recent-file list together with the main window's Recent submenu. The fixture builds
 * the main window from its template and fills the submenu from the recent slots. It then opens a
 * new ConfigDialog on the shared EditorState for each check. A ticked or cleared box changes its
 * bit at once, so the result holds however the dialog closes. NOCONFIRM has no box and is expected
 * to survive every click.
 */
#include "ui/config_dialog.h"

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/editor_state.h"
#include "ui/recent_submenu.h"
#include "ui/secondary_dialogs.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

// Pairs each check box identifier with the settings bit it toggles.
struct Box
{
    int id;
    SettingsFlags bit;
};
constexpr std::array kBoxes{Box{ids::kAutoRecentBox, AUTORECENT},
                            Box{ids::kAutoSearchBox, AUTOSEARCH},
                            Box{ids::kSwitchCheckBox, SWITCHCHECK}};

// The main window's Recent submenu, built from the recent list as at start-up.
class ConfigDialogTest : public ::testing::Test
{
protected:
    // Removes item 40026 from the main window's menu before the recent list is built.
    ConfigDialogTest() { main.removeMenuItem(40026); }

    // Writes the paths into consecutive recent slots from slot 0, then rebuilds the submenu from
    // that list.
    void Remember(std::initializer_list<const char *> paths)
    {
        int slot = 0;
        for (const char *path : paths)
            state.settings.recent.slots[std::size_t(slot++)] = path;
        BuildRecentMenu(state.settings.recent, recentMenu);
    }

    // Each call replaces the previous dialog, so a loop can reopen it with new flags.
    void Open()
    {
        dialog = std::make_unique<ConfigDialog>(nullptr, state, recentMenu);
        dialog->window().show();
    }

    // Clicks a check box through ClickCheckBox, and anything else as a push button.
    void Click(int id)
    {
        QWidget *control = dialog->window().control(id);
        if (auto *box = qobject_cast<QCheckBox *>(control))
            ClickCheckBox(box);
        else
            QTest::mouseClick(qobject_cast<QPushButton *>(control), Qt::LeftButton);
    }

    bool Checked(int id) { return dialog->window().isChecked(id); }
    // Counts the actions under the menu path {0, 7}, the submenu the fixture's RecentSubmenu
    // fills.
    int RecentItems() { return int(main.subMenu({0, 7})->actions().size()); }

    DialogWindow main{*FindDialogTemplate(kMainDialogTemplate)};
    RecentSubmenu recentMenu{main};
    EditorState state;
    std::unique_ptr<ConfigDialog> dialog;
};

TEST_F(ConfigDialogTest, ShowsExactlyTheCurrentBits)
{
    const SettingsFlags cases[] = {0,
                                   AUTORECENT,
                                   AUTOSEARCH,
                                   SWITCHCHECK,
                                   NOCONFIRM,
                                   AUTORECENT | AUTOSEARCH | SWITCHCHECK | NOCONFIRM,
                                   AUTOSEARCH | NOCONFIRM};
    // Only opening the dialog must leave the flags as they were.
    for (const SettingsFlags flags : cases) {
        SCOPED_TRACE(flags);
        state.settings.flags = flags;
        Open();
        EXPECT_EQ(dialog->window().windowTitle(), u"Configuration"_s);
        for (const Box &box : kBoxes)
            EXPECT_EQ(Checked(box.id), (flags & box.bit) != 0) << box.id;
        EXPECT_EQ(state.settings.flags, flags);
    }
}

TEST_F(ConfigDialogTest, ControlsSitWhereTheTemplatePutsThem)
{
    Open();
    DialogWindow &window = dialog->window();
    EXPECT_FALSE(window.windowIcon().isNull());
    // The dialog's client size is 207 by 95 dialog units, converted with the window's own font.
    EXPECT_EQ(window.size(), window.mapDialogRect(QRect(0, 0, 207, 95)).size());
    struct Place
    {
        int id;
        QRect units;
        QString text;
    };
    const Place places[] = {
        {ids::kAutoRecentBox, QRect(3, 3, 128, 8), u"Auto load most recent file on startup"_s},
        {ids::kClearRecent, QRect(3, 15, 79, 14), u"Clear recent list"_s},
        {ids::kAutoSearchBox, QRect(3, 30, 117, 20),
         u"Perform search with default name on startup if no file offset."_s},
        {ids::kSwitchCheckBox, QRect(3, 52, 124, 21),
         u"Start Tavrel in the last used mode (SF/SF2)"_s},
        {ids::kOk, QRect(155, 75, 44, 14), u"OK"_s},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.id);
        EXPECT_EQ(window.control(place.id)->geometry(), window.mapDialogRect(place.units));
        // Multi-line boxes wrap their text at spaces.
        EXPECT_EQ(window.text(place.id).replace(u'\n', u' '), place.text);
    }
    // OK is the default button, so Enter activates it.
    EXPECT_TRUE(qobject_cast<QPushButton *>(window.control(ids::kOk))->isDefault());
}

TEST_F(ConfigDialogTest, TickedBoxKeepsItsBitHoweverTheDialogCloses)
{
    enum class Way { Ok, Escape, CloseBox };
    for (const Box &box : kBoxes) {
        for (const Way way : {Way::Ok, Way::Escape, Way::CloseBox}) {
            SCOPED_TRACE(testing::Message() << box.id << " way " << int(way));
            // NOCONFIRM is set beforehand so the check also shows that clicking a box leaves the
            // other bits alone.
            state.settings.flags = NOCONFIRM;
            Open();
            Click(box.id);
            EXPECT_TRUE(Checked(box.id));
            if (way == Way::Ok)
                Click(ids::kOk);
            else if (way == Way::Escape)
                QTest::keyClick(&dialog->window(), Qt::Key_Escape);
            else
                dialog->window().close();
            // OK, Escape and the close box all hide the dialog, and the bit set by the click stays
            // set.
            EXPECT_FALSE(dialog->window().isVisible());
            EXPECT_EQ(state.settings.flags, NOCONFIRM | box.bit);
        }
    }
}

TEST_F(ConfigDialogTest, ClearingABoxClearsOnlyItsBit)
{
    const SettingsFlags all = AUTORECENT | NOCONFIRM | AUTOSEARCH | SWITCHCHECK;
    for (const Box &box : kBoxes) {
        SCOPED_TRACE(box.id);
        state.settings.flags = all;
        Open();
        Click(box.id);
        EXPECT_FALSE(Checked(box.id));
        EXPECT_EQ(state.settings.flags, all & ~box.bit);
        Click(box.id);
        EXPECT_EQ(state.settings.flags, all);
    }
    // Clearing all three boxes from a full set leaves only NOCONFIRM, which has no box.
    Open();
    for (const Box &box : kBoxes)
        Click(box.id);
    EXPECT_EQ(state.settings.flags, NOCONFIRM);
}

TEST_F(ConfigDialogTest, ClearRecentListEmptiesTheListAndTheMenu)
{
    Remember({"/saves/a.gs0", "/saves/b.gs1", "/saves/c.zs3"});
    ASSERT_EQ(RecentItems(), 3);
    state.settings.flags = AUTORECENT;
    Open();
    // Clearing empties both the recent slots and the count of menu items, removes every submenu
    // entry, and keeps the dialog open.
    Click(ids::kClearRecent);
    EXPECT_EQ(RecentCount(state.settings.recent), 0);
    EXPECT_EQ(state.settings.recent.menu_items, 0);
    EXPECT_EQ(RecentItems(), 0);
    EXPECT_TRUE(dialog->window().isVisible());
    Click(ids::kClearRecent); // nothing left to clear
    EXPECT_EQ(RecentItems(), 0);
    EXPECT_EQ(state.settings.flags, AUTORECENT);
    // The menu grows again from nothing.
    PromoteRecent("/saves/d.gs2", state.settings.recent, recentMenu);
    EXPECT_EQ(RecentItems(), 1);
}

TEST_F(ConfigDialogTest, RunsModally)
{
    // The callback runs once the dialog is shown modally. It ticks the auto-search box and then
    // closes with Escape.
    const auto ran = WhenModalOpens([](QWidget *modal) {
        auto *window = static_cast<DialogWindow *>(modal);
        ClickCheckBox(qobject_cast<QCheckBox *>(window->control(ids::kAutoSearchBox)));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    // Returns only after the modal dialog closes, so the flags can be checked straight after.
    RunConfigDialog(nullptr, state, recentMenu);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(state.settings.flags, AUTOSEARCH);
}

} // namespace

} // namespace tavrel
