/*
 * Tests DialogWindow, a dialog built from a DialogTemplate, by showing it with seven controls and
 * checking what it reports and how its setters and getters behave. Each test builds a Shown, which
 * makes the window from TestTemplate, attaches a CommandRecorder, shows and activates it, and
 * clears the first focus notice, so every later expectation lists only what the test itself
 * caused. The notification and typing tables run each case on a fresh window, so no focus, text or
 * list state passes from one case to the next. Other tests cover byte round trips, list selection,
 * number parsing, unknown ids, double clicks, file drops, disabling and the caption.
 */
#include "ui/dialog_window.h"

#include "resources/dialog_template.h"
#include "tests/ui/ui_test_helpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

// Control ids of the test template; they only need to differ from each other and from 4242, the id
// UnknownIdentifiersAreHarmless uses for no control.
constexpr int kEdit = 10;
constexpr int kDigits = 11;
constexpr int kCombo = 12;
constexpr int kCheck = 13;
constexpr int kButton = 14;
constexpr int kListBox = 15;
constexpr int kPicture = 16;

// Copies the rectangle's position and size into the template; only the Picture kind gets a nonzero
// picture value, and every other kind gets 0.
ControlTemplate Make(int id, ControlKind kind, std::string_view text, QRect rect,
                     unsigned flags = 0)
{
    ControlTemplate control;
    control.id = id;
    control.kind = kind;
    control.text = text;
    control.x = rect.x();
    control.y = rect.y();
    control.w = rect.width();
    control.h = rect.height();
    control.flags = flags;
    control.picture = kind == ControlKind::Picture ? 163 : 0;
    return control;
}

// Both the control array and the dialog are function-local statics, built on the first call and
// kept for the whole run, so every Shown gets the same template by reference.
const DialogTemplate &TestTemplate()
{
    static const std::array controls{
        Make(kEdit, ControlKind::Edit, {}, {5, 5, 60, 12}),
        Make(kDigits, ControlKind::Edit, {}, {5, 20, 60, 12}, kDigitsOnly),
        Make(kCombo, ControlKind::DropDownList, {}, {5, 35, 60, 12}),
        Make(kCheck, ControlKind::CheckBox, "Tick", {5, 50, 60, 10}),
        Make(kButton, ControlKind::PushButton, "Press", {70, 5, 40, 14}),
        Make(kListBox, ControlKind::ListBox, {}, {70, 20, 60, 40}),
        Make(kPicture, ControlKind::Picture, {}, {140, 5, 40, 40}),
    };
    // An immediately invoked lambda lets the static stay const while its fields are set one by
    // one.
    static const DialogTemplate dialog = [] {
        DialogTemplate d;
        d.id = 900;
        d.caption = "Test";
        d.width = 200;
        d.height = 80;
        d.accepts_files = true;
        d.controls = controls;
        return d;
    }();
    return dialog;
}

// A shown, active test dialog that records what it reports. Showing it gives
// the first edit the focus, which is checked once and then forgotten.
struct Shown
{
    // recorder is declared after window, so member order guarantees *window exists when the
    // recorder binds to it.
    Shown()
        : window(std::make_unique<DialogWindow>(TestTemplate()))
        , recorder(*window)
    {
        window->show();
        window->activateWindow();
        // Focus notices arrive only once the window is really active, so this wait must finish
        // before heard is checked and cleared.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_EQ(recorder.heard, (std::vector<Heard>{{kEdit, Notification::SetFocus}}));
        recorder.heard.clear();
    }

    // Yields null when the id is unknown or the control is not a T, so a test must ask for the
    // kind TestTemplate gives that id.
    template <typename T> T *widget(int id) { return qobject_cast<T *>(window->control(id)); }

    // Resetting first means a second call still leaves exactly three entries; nothing is selected
    // afterwards, as ListSelectionFollowsWin32 checks.
    void fillCombo()
    {
        window->resetList(kCombo);
        for (const char *name : {"BOWIE", "SARAH", "CHESTER"})
            window->addListItem(kCombo, QString::fromLatin1(name));
    }

    std::unique_ptr<DialogWindow> window;
    CommandRecorder recorder;
};

// One table row: the action run on a fresh Shown and the exact, ordered list of id and
// notification pairs it must produce.
struct NotificationCase
{
    const char *name;
    std::function<void(Shown &)> act;
    std::vector<Heard> expected;
};

// Program changes to edits report Change, while program changes to lists and check boxes report
// nothing; user actions report their notice, preceded by kEdit's KillFocus whenever the focus
// leaves the first edit.
TEST(DialogWindowTest, ReportsNotificationsByTheWin32Rules)
{
    using enum Notification;
    const std::vector<NotificationCase> cases{
        {"program sets a new text",
         [](Shown &s) { s.window->setText(kEdit, u"AB"_s); },
         {{kEdit, Change}}},
        {"program sets the same text twice",
         [](Shown &s) {
             // Identical text set twice still gives two Change notices, so no comparison with the
             // present text takes place.
             s.window->setText(kEdit, u"AB"_s);
             s.window->setText(kEdit, u"AB"_s);
         },
         {{kEdit, Change}, {kEdit, Change}}},
        {"program sets a number",
         [](Shown &s) { s.window->setNumber(kDigits, 0); },
         {{kDigits, Change}}},
        {"user types two keys",
         [](Shown &s) { QTest::keyClicks(s.widget<QLineEdit>(kEdit), u"ab"_s); },
         {{kEdit, Change}, {kEdit, Change}}},
        {"digits-only edit ignores a letter",
         [](Shown &s) { QTest::keyClicks(s.widget<QLineEdit>(kDigits), u"1a2"_s); },
         {{kDigits, Change}, {kDigits, Change}}},
        {"program fills and selects a drop-down list",
         [](Shown &s) {
             s.fillCombo();
             s.window->selectListItem(kCombo, 1);
         },
         {}},
        {"user picks with the keyboard",
         [](Shown &s) {
             s.fillCombo();
             s.window->selectListItem(kCombo, 0);
             // The key goes straight to the combo without moving the focus, so no KillFocus comes
             // before the SelChange of moving from item 0 to item 1.
             QTest::keyClick(s.widget<QComboBox>(kCombo), Qt::Key_Down);
         },
         {{kCombo, SelChange}}},
        {"wheel over a list without the focus",
         [](Shown &s) {
             s.fillCombo();
             // Two wheel turns over the combo while kEdit keeps the focus must change nothing that
             // is reported.
             TurnWheel(s.widget<QComboBox>(kCombo), true);
             TurnWheel(s.widget<QComboBox>(kCombo), false);
         },
         {}},
        {"wheel over the list with the focus",
         [](Shown &s) {
             s.fillCombo();
             // Only kEdit's KillFocus is expected here, with no SetFocus for the combo, and then
             // the SelChange of the single wheel turn.
             s.window->control(kCombo)->setFocus();
             TurnWheel(s.widget<QComboBox>(kCombo), false);
         },
         {{kEdit, KillFocus}, {kCombo, SelChange}}},
        {"program fills and selects a list box",
         [](Shown &s) {
             s.window->addListItem(kListBox, u"gs*"_s);
             s.window->addListItem(kListBox, u"ks*"_s);
             s.window->selectListItem(kListBox, 1);
             // Index 7 is past the end of a two-item list; it clears the selection without any
             // notice.
             s.window->selectListItem(kListBox, 7);
         },
         {}},
        {"user clicks a list box entry",
         [](Shown &s) {
             s.window->addListItem(kListBox, u"gs*"_s);
             auto *list = s.widget<QListWidget>(kListBox);
             // Item clicks are handled on the viewport, so the click goes there, at the centre of
             // item 0's rectangle.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualItemRect(list->item(0)).center());
         },
         {{kEdit, KillFocus}, {kListBox, SelChange}}},
        {"program checks a box", [](Shown &s) { s.window->setChecked(kCheck, true); }, {}},
        {"user clicks a check box",
         [](Shown &s) { ClickCheckBox(s.widget<QCheckBox>(kCheck)); },
         {{kEdit, KillFocus}, {kCheck, Clicked}}},
        {"user clicks a push button",
         [](Shown &s) { QTest::mouseClick(s.widget<QPushButton>(kButton), Qt::LeftButton); },
         {{kEdit, KillFocus}, {kButton, Clicked}}},
        {"Esc", [](Shown &s) { QTest::keyClick(s.window.get(), Qt::Key_Escape); }, {{2, Clicked}}},
        {"close box", [](Shown &s) { s.window->close(); }, {{2, Clicked}}},
        {"Enter in an edit, no default button",
         [](Shown &s) { QTest::keyClick(s.window->control(kEdit), Qt::Key_Return); },
         {}},
        {"Enter on a focused push button",
         [](Shown &s) {
             // Return on a focused push button counts as a click, while Return in an edit with no
             // default button, the case before, reports nothing.
             s.window->control(kButton)->setFocus();
             QTest::keyClick(s.window->control(kButton), Qt::Key_Return);
         },
         {{kEdit, KillFocus}, {kButton, Clicked}}},
        {"focus moves from edit to edit and back",
         [](Shown &s) {
             // Both controls are edits, so moving there and back gives four notices, each
             // KillFocus before the matching SetFocus.
             s.window->control(kDigits)->setFocus();
             s.window->control(kEdit)->setFocus();
         },
         {{kEdit, KillFocus}, {kDigits, SetFocus}, {kDigits, KillFocus}, {kEdit, SetFocus}}},
    };
    // SCOPED_TRACE puts the case name into any failure message, and each case builds its own
    // Shown.
    for (const NotificationCase &c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown;
        c.act(shown);
        EXPECT_EQ(shown.recorder.heard, c.expected);
    }
}

// close() alone leaves the window visible; closing is up to the command handler, which here ends
// the dialog with 7 when id 2 reports Clicked.
TEST(DialogWindowTest, EscAndCloseBoxLeaveClosingToTheHandler)
{
    Shown shown;
    shown.window->close();
    EXPECT_TRUE(shown.window->isVisible());

    shown.window->setCommandHandler([&](int id, Notification) {
        if (id == 2)
            shown.window->end(7);
        return true;
    });
    shown.window->hide(); // exec() makes a window modal only as it shows it
    // exec() does not return until the dialog ends, so the Escape must come from the callback once
    // the modal window appears; ran shows the callback really fired.
    const auto ran = WhenModalOpens([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(shown.window->exec(), 7);
    EXPECT_TRUE(*ran);
}

// limit 0 means no limit; programText is set by the program before typed is entered key by key.
struct TypingCase
{
    const char *name;
    int limit;
    int id;
    QString programText;
    QString typed; // '\b' is Backspace
    QString expected;
};

// Program text ignores both limit and filters, and only typing is cut. With limit 3 on kDigits and
// program text "1000", Backspace leaves "100" and the typed '5' would make four characters, so it
// is refused.
TEST(DialogWindowTest, TypingLimitAndFiltersBindTheUserOnly)
{
    const std::vector<TypingCase> cases{
        {"program text is shown whole", 7, kEdit, u"ABCDEFGHI"_s, u""_s, u"ABCDEFGHI"_s},
        {"typing onto a longer program text is held", 7, kEdit, u"ABCDEFGHI"_s, u"X"_s,
         u"ABCDEFGHI"_s},
        {"typing stops at the limit", 7, kEdit, u""_s, u"ABCDEFGHIJ"_s, u"ABCDEFG"_s},
        {"deleting from a longer text works, growing it again does not", 3, kDigits, u"1000"_s,
         u"\b5"_s, u"100"_s},
        {"limit 0 lifts the limit", 0, kEdit, u""_s, u"ABCDEFGHIJ"_s, u"ABCDEFGHIJ"_s},
        {"digits only", 0, kDigits, u""_s, u"1a2 3"_s, u"123"_s},
        {"Latin-1 letters may be typed", 0, kEdit, u""_s, u"\u00e9\u00ff"_s, u"\u00e9\u00ff"_s},
        {"characters beyond Latin-1 may not", 0, kEdit, u""_s, u"A\u20acB"_s, u"AB"_s},
    };
    for (const TypingCase &c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown;
        // The limit is set before the text, so the first case shows that setText is not bound by
        // it.
        shown.window->setTypingLimit(c.id, c.limit);
        shown.window->setText(c.id, c.programText);
        TypeText(shown.window->control(c.id), c.typed);
        EXPECT_EQ(shown.window->text(c.id), c.expected);
    }
}

// Bytes 1 to 255 in ascending order; zero is left out, and every other value must survive setBytes
// and bytes, and a combo item read back through its selection.
TEST(DialogWindowTest, EveryByteButZeroRoundTripsThroughEditsAndLists)
{
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    Shown shown;
    shown.window->setBytes(kEdit, bytes);
    EXPECT_EQ(shown.window->bytes(kEdit), bytes);

    // fromLatin1 maps each byte to the code point of the same value, so bytes(kCombo) must give
    // back the same 255 bytes.
    shown.window->addListItem(kCombo, QString::fromLatin1(bytes.data(), qsizetype(bytes.size())));
    shown.window->selectListItem(kCombo, 0);
    EXPECT_EQ(shown.window->bytes(kCombo), bytes);
}

TEST(DialogWindowTest, ListSelectionFollowsWin32)
{
    Shown shown;
    shown.fillCombo();
    EXPECT_EQ(shown.window->listCount(kCombo), 3);
    EXPECT_EQ(shown.window->listSelection(kCombo), -1) << "adding selects nothing";
    EXPECT_EQ(shown.window->text(kCombo), QString());

    shown.window->selectListItem(kCombo, 2);
    // JAHA does not land at or before index 2, so the selection keeps both its index and its text.
    shown.window->addListItem(kCombo, u"JAHA"_s);
    EXPECT_EQ(shown.window->listSelection(kCombo), 2) << "adding keeps the selection";
    EXPECT_EQ(shown.window->text(kCombo), u"CHESTER"_s);

    // Each out-of-range index, high or negative, follows a valid selection, so the -1 shows the
    // selection is cleared, not left as it was.
    for (int pastTheEnd : {4, 9, -1, -5}) {
        shown.window->selectListItem(kCombo, 2);
        shown.window->selectListItem(kCombo, pastTheEnd);
        EXPECT_EQ(shown.window->listSelection(kCombo), -1) << pastTheEnd;
    }

    shown.window->addListItem(kListBox, u"gs*"_s);
    shown.window->selectListItem(kListBox, 0);
    EXPECT_EQ(shown.window->listSelection(kListBox), 0);
    // The list box holds one item, so index 1 is past its end and clears the selection.
    shown.window->selectListItem(kListBox, 1);
    EXPECT_EQ(shown.window->listSelection(kListBox), -1);

    shown.window->resetList(kCombo);
    EXPECT_EQ(shown.window->listCount(kCombo), 0);
    EXPECT_EQ(shown.window->listSelection(kCombo), -1);

    // Adding many at once follows the same rules.
    for (int id : {kCombo, kListBox}) {
        // Both list kinds are refilled so addListItems is held to the rules of addListItem:
        // nothing selected after adding, and a selection keeps its index and text when more is
        // added.
        shown.window->resetList(id);
        shown.window->addListItems(id, {u"BOWIE"_s, u"SARAH"_s});
        EXPECT_EQ(shown.window->listSelection(id), -1) << id;
        shown.window->selectListItem(id, 1);
        shown.window->addListItems(id, {u"JAHA"_s});
        EXPECT_EQ(shown.window->listCount(id), 3) << id;
        EXPECT_EQ(shown.window->listSelection(id), 1) << id;
        EXPECT_EQ(shown.window->text(id), u"SARAH"_s) << id;
    }
    // None of these program calls may report anything.
    EXPECT_TRUE(shown.recorder.heard.empty());
}

// Accepted: decimal digits with surrounding spaces and leading zeros, up to UINT_MAX. Empty text,
// signs, inner spaces, other characters and anything above 4294967295 give nullopt.
TEST(DialogWindowTest, NumberReadsPlainUnsignedDecimal)
{
    struct Case
    {
        const char *text;
        std::optional<unsigned> value;
    };
    const Case cases[]{
        {"0", 0u},
        {"999", 999u},
        {" 42 ", 42u},
        {"0065", 65u},
        {"4294967295", UINT_MAX},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"12a", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1 2", std::nullopt},
        {"4294967296", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    Shown shown;
    for (const Case &c : cases) {
        // One edit is reused for all cases; each setText replaces the whole text.
        shown.window->setText(kEdit, QString::fromLatin1(c.text));
        EXPECT_EQ(shown.window->number(kEdit), c.value) << '"' << c.text << '"';
    }
    shown.window->setNumber(kEdit, 65535);
    EXPECT_EQ(shown.window->text(kEdit), u"65535"_s);
}

// Every setter on an id no control has must do nothing and report nothing, and every getter gives
// its empty value: empty text, nullopt, -1, 0 or false.
TEST(DialogWindowTest, UnknownIdentifiersAreHarmless)
{
    Shown shown;
    EXPECT_EQ(shown.window->control(4242), nullptr);
    shown.window->setText(4242, u"x"_s);
    shown.window->addListItem(4242, u"x"_s);
    shown.window->selectListItem(4242, 0);
    shown.window->setChecked(4242, true);
    shown.window->enableControl(4242, false);
    EXPECT_EQ(shown.window->text(4242), QString());
    EXPECT_EQ(shown.window->number(4242), std::nullopt);
    EXPECT_EQ(shown.window->listSelection(4242), -1);
    EXPECT_EQ(shown.window->listCount(4242), 0);
    EXPECT_FALSE(shown.window->isChecked(4242));
    EXPECT_TRUE(shown.recorder.heard.empty());
}

// The picture lets mouse input pass, so the double click is sent to its parent, and the handler
// gets the point in the parent's coordinates.
TEST(DialogWindowTest, DoubleClicksOnThePictureReachTheDialog)
{
    Shown shown;
    std::vector<QPoint> points;
    shown.window->setDoubleClickHandler([&](QPoint p) { points.push_back(p); });
    QWidget *picture = shown.window->control(kPicture);
    QWidget *client = picture->parentWidget();
    const QPoint inside = picture->geometry().center();
    EXPECT_EQ(client->childAt(inside), nullptr) << "the picture takes no mouse input";
    QTest::mouseDClick(client, Qt::LeftButton, {}, inside);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], inside);

    // A right-button double click at the same point adds nothing.
    QTest::mouseDClick(client, Qt::RightButton, {}, inside);
    EXPECT_EQ(points.size(), 1u) << "left button only";
}

// Only local-file URLs are passed on, in their given order, so the https one is left out; the
// handler runs after the drop event returns, so dropped stays empty until qWaitFor sees it fill
// within 2000 ms.
TEST(DialogWindowTest, DroppedLocalFilesReachTheDropHandler)
{
    Shown shown;
    QStringList dropped;
    shown.window->setDropHandler([&](const QStringList &paths) { dropped = paths; });
    QMimeData mime;
    mime.setUrls({QUrl(u"https://example.org/a.gs0"_s), QUrl::fromLocalFile(u"/saves/a.gs0"_s),
                  QUrl::fromLocalFile(u"/saves/b c.gme"_s)});
    // Accepting the enter event is what allows the drop that follows.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(shown.window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(shown.window.get(), &drop);
    EXPECT_TRUE(dropped.isEmpty()) << "reported after the drop has finished";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dropped.isEmpty(); }, 2000));
    EXPECT_EQ(dropped, QStringList({u"/saves/a.gs0"_s, u"/saves/b c.gme"_s}));
}

// A click on the disabled button reports nothing; setCaption passes its text through unchanged,
// double space included.
TEST(DialogWindowTest, ControlsCanBeDisabledAndCaptionChanged)
{
    Shown shown;
    shown.window->enableControl(kButton, false);
    EXPECT_FALSE(shown.window->control(kButton)->isEnabled());
    QTest::mouseClick(shown.widget<QPushButton>(kButton), Qt::LeftButton);
    EXPECT_TRUE(shown.recorder.heard.empty());
    shown.window->setCaption(u"Tavrel -  - Shining Force II"_s);
    EXPECT_EQ(shown.window->windowTitle(), u"Tavrel -  - Shining Force II"_s);
}

} // namespace

} // namespace tavrel
