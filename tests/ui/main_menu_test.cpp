/*
 * Tests that a DialogWindow built from the main dialog template shows the expected menu bar and
 * pop-up menus, and that every way of running a menu command reports it to a CommandRecorder as
 * Clicked. The tests cover calling trigger(), clicking the bar and pressing shortcut keys, and
 * they also edit the Recent menu. The fixture builds the window first and then the recorder on it.
 * Tests that send real mouse or key input call showActive first. Entries flattens a bar or menu
 * into Entry values that the tests compare as whole vectors.
 */
#include "resources/dialog_templates.h"

#include "tests/ui/ui_test_helpers.h"
#include "ui/dialog_window.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

// One menu entry as the tests compare it: text, command (0 for pop-ups and
// separators) and whether it starts enabled.
struct Entry
{
    QString text;
    int command;
    bool enabled;
    // The defaulted equality compares all three fields, so EXPECT_EQ on vectors of entries checks
    // text, command and state of each one in order.
    bool operator==(const Entry &) const = default;
};

// gtest finds this PrintTo by argument-dependent lookup and uses it in failure messages; a
// disabled Save prints as "&Save" 40007 grayed.
void PrintTo(const Entry &entry, std::ostream *out)
{
    *out << '"' << entry.text.toStdString() << "\" " << entry.command
         << (entry.enabled ? "" : " grayed");
}

// Takes a QWidget so the same code reads a QMenuBar or a QMenu, keeping the order of actions().
std::vector<Entry> Entries(const QWidget *menu)
{
    std::vector<Entry> entries;
    for (const QAction *action : menu->actions()) {
        // An action that opens a submenu is reported as 0 whatever its data; any other action's
        // command is its data as an int, and separators show as "-".
        const int command = action->menu() ? 0 : action->data().toInt();
        entries.push_back(
            {action->isSeparator() ? u"-"_s : action->text(), command, action->isEnabled()});
    }
    return entries;
}

class MainMenuTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the window exists before the recorder is attached
    // to it.
    MainMenuTest()
        : window(*FindDialogTemplate(kMainDialogTemplate))
        , recorder(window)
    {
    }

    void showActive()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        recorder.heard.clear(); // the search name edit took the focus
    }

    DialogWindow window;
    CommandRecorder recorder;
};

// Six bar entries: Config, SWITCH and About are commands placed directly on the bar, and the
// others open pop-ups and so carry 0.
TEST_F(MainMenuTest, HasTheItemsOfMenu103)
{
    const auto *bar = window.findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Entries(bar), (std::vector<Entry>{{u"&File"_s, 0, true},
                                                {u"&Edit"_s, 0, true},
                                                {u"&Config"_s, 40023, true},
                                                {u"A&ffect All"_s, 0, true},
                                                {u"&SWITCH"_s, 40027, true},
                                                {u"&About"_s, 40010, true}}));
    // subMenu takes a path of indexes: {0} is the File pop-up, and {0, 7} is File's eighth action,
    // Recent, where separators count toward the index.
    ASSERT_NE(window.subMenu({0}), nullptr);
    EXPECT_EQ(Entries(window.subMenu({0})),
              (std::vector<Entry>{{u"&Open"_s, 40006, true},
                                  {u"-"_s, 0, true},
                                  {u"&Save"_s, 40007, false},
                                  {u"S&ave As"_s, 40008, false},
                                  {u"Re&vert"_s, 40050, false},
                                  {u"Restore &Backup…"_s, 40033, false},
                                  {u"-"_s, 0, true},
                                  {u"&Recent"_s, 0, true},
                                  {u"-"_s, 0, true},
                                  {u"E&xit"_s, 2, true}}));
    ASSERT_NE(window.subMenu({0, 7}), nullptr);
    EXPECT_EQ(Entries(window.subMenu({0, 7})), (std::vector<Entry>{{u"Recent"_s, 40026, false}}));
    EXPECT_EQ(Entries(window.subMenu({1})),
              (std::vector<Entry>{{u"&Undo"_s, 40051, false}, {u"&Redo"_s, 40052, false}}));
    ASSERT_NE(window.subMenu({3}), nullptr);
    EXPECT_EQ(Entries(window.subMenu({3})),
              (std::vector<Entry>{{u"&Heal all"_s, 40029, true},
                                  {u"&Prepare to Level"_s, 40030, true},
                                  {u"&Fix all equipment"_s, 40031, true},
                                  {u"-"_s, 0, true},
                                  {u"&All of the above"_s, 40032, true}}));
    // A command entry, a plain item ({0, 0} is Open) and an index past the six bar entries all
    // give nullptr.
    EXPECT_EQ(window.subMenu({2}), nullptr) << "&Config is a command";
    EXPECT_EQ(window.subMenu({0, 0}), nullptr);
    EXPECT_EQ(window.subMenu({9}), nullptr);
}

// menuAction finds an action by command whether it sits on the bar or in a pop-up, and this works
// without showing the window.
TEST_F(MainMenuTest, CommandsOnTheBarAndInMenusReportTheirIdentifier)
{
    for (int command : {40023, 40027, 40010, 40006, 40032, 2}) {
        recorder.heard.clear();
        window.menuAction(command)->trigger();
        EXPECT_EQ(recorder.heard, (std::vector<Heard>{{command, Notification::Clicked}}))
            << command;
    }
}

TEST_F(MainMenuTest, ClickingACommandOnTheBarRunsIt)
{
    showActive();
    auto *bar = window.findChild<QMenuBar *>();
    // Clicks the centre of SWITCH's own rectangle on the bar, which needs the shown, active
    // window.
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(window.menuAction(40027)).center());
    EXPECT_EQ(recorder.heard, (std::vector<Heard>{{40027, Notification::Clicked}}));
}

TEST_F(MainMenuTest, ShortcutsRunEnabledCommandsOnly)
{
    showActive();
    // Save starts disabled, so this Ctrl+S is expected to report nothing, while Ctrl+O reports
    // Open (40006).
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    window.setMenuItemEnabled(40007, true);
    window.setMenuItemEnabled(40008, true);
    // Once Save and Save As are enabled, Ctrl+S gives 40007, Ctrl+Shift+S 40008 and Ctrl+Q 2.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(recorder.heard, (std::vector<Heard>{{40006, Notification::Clicked},
                                                  {40007, Notification::Clicked},
                                                  {40008, Notification::Clicked},
                                                  {2, Notification::Clicked}}));
}

// Undo and Redo reach the menu even from an edit, which would take them for
// its own text.
TEST_F(MainMenuTest, UndoAndRedoKeysRunTheMenuCommandsFromAnEdit)
{
    showActive();
    auto *edit = qobject_cast<QLineEdit *>(window.focusWidget());
    ASSERT_TRUE(edit);
    window.setMenuItemEnabled(40051, true);
    window.setMenuItemEnabled(40052, true);
    QTest::keyClicks(edit, u"AB"_s);
    // Cleared after typing so that only the undo and redo keys are compared.
    recorder.heard.clear();
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    // The text is still "AB", so the edit's own undo never ran; Ctrl+Shift+Z and Ctrl+Y both give
    // Redo (40052).
    EXPECT_EQ(edit->text(), u"AB"_s);
    EXPECT_EQ(recorder.heard, (std::vector<Heard>{{40051, Notification::Clicked},
                                                  {40052, Notification::Clicked},
                                                  {40052, Notification::Clicked}}));
}

TEST_F(MainMenuTest, RecentItemsAreInsertedRenamedAndRemoved)
{
    QMenu *recent = window.subMenu({0, 7});
    // Taking out the placeholder 40026 leaves Recent empty, and that command can no longer be
    // found.
    window.removeMenuItem(40026);
    EXPECT_TRUE(recent->actions().isEmpty());
    EXPECT_EQ(window.menuAction(40026), nullptr);

    // Traced order: [3000], then [3000, 3001], then 3002 goes in front, then index 99 past the end
    // appends 3003. Two entries may share the text "x", and setMenuItemText renames by command.
    window.insertMenuItem(recent, 0, 3000, u"x"_s);
    window.insertMenuItem(recent, 1, 3001, u"x"_s);
    window.insertMenuItem(recent, 0, 3002, u"first"_s);
    window.insertMenuItem(recent, 99, 3003, u"last"_s);
    window.setMenuItemText(3000, u"C:\\saves\\force2.gs0"_s);
    EXPECT_EQ(Entries(recent), (std::vector<Entry>{{u"first"_s, 3002, true},
                                                   {u"C:\\saves\\force2.gs0"_s, 3000, true},
                                                   {u"x"_s, 3001, true},
                                                   {u"last"_s, 3003, true}}));

    window.menuAction(3001)->trigger();
    EXPECT_EQ(recorder.heard, (std::vector<Heard>{{3001, Notification::Clicked}}));

    window.removeMenuItem(3001);
    window.removeMenuItem(3001); // already gone: nothing happens
    // A null menu inserts nothing: the count stays at three after 3001 went, and 3004 is never
    // found.
    window.insertMenuItem(nullptr, 0, 3004, u"nowhere"_s);
    EXPECT_EQ(recent->actions().size(), 3);
    EXPECT_EQ(window.menuAction(3004), nullptr);
}

TEST(MenuLessDialogTest, MenuOperationsDoNothing)
{
    // The About template has no menu, so lookups give nullptr and the setters must simply return.
    DialogWindow window(*FindDialogTemplate(kAboutDialogTemplate));
    EXPECT_EQ(window.menuAction(40006), nullptr);
    EXPECT_EQ(window.subMenu({0}), nullptr);
    window.setMenuItemEnabled(40007, true);
    window.setMenuItemText(40007, u"x"_s);
    window.removeMenuItem(40007);
}

} // namespace

} // namespace tavrel
