/*
 * Drives the unknown-values dialog through its controls, checking which record byte each edit
 * shows and writes in GameMode::ShiningForce2 and GameMode::ShiningForce. The first fixture loads
 * a demo state into a bare EditorState and stamps the first ten records with values that differ
 * per record and per edit. It then opens the dialog over that state and simulates typing and list
 * picks, and ExpectShows compares every edit with kEditBytes. The second fixture goes through the
 * main editor: it opens the dialog modally by double-clicking control 1063, then checks that
 * changes survive a save and form Undo steps.
 */
#include "ui/unknown_values_dialog.h"

#include "resources/control_ids.h"
#include "tests/ui/editor_fixture.h"
#include "tests/ui/ui_test_helpers.h"
#include "tools/demo_state.h"
#include "ui/editor_state.h"
#include "ui/secondary_dialogs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

// Each shown edit and the record byte it stands for, by game.
struct EditByte
{
    int edit;
    // Offset of the byte within a GameMode::ShiningForce2 record.
    std::size_t shining_force2;
    // Offset within a GameMode::ShiningForce record. It is empty where that game has no byte for
    // the edit, and the dialog then leaves the edit empty and unwritten.
    std::optional<std::size_t> shining_force;
};

// Covers ids 1250 to 1264 in order, so a row's index k matches the value Load writes. Ids 1265 to
// 1273 have no row and are the edits the dialog hides. One id can sit on different bytes per game:
// 1252 is byte 26 in GameMode::ShiningForce2 but 16 in GameMode::ShiningForce.
constexpr std::array kEditBytes{
    EditByte{1250, 8, 8},   EditByte{1251, 9, 9},   EditByte{1252, 26, 16}, EditByte{1253, 27, {}},
    EditByte{1254, 28, 24}, EditByte{1255, 29, 25}, EditByte{1256, 30, 34}, EditByte{1257, 31, 35},
    EditByte{1258, 44, 36}, EditByte{1259, 45, 37}, EditByte{1260, 46, 38}, EditByte{1261, 47, 39},
    EditByte{1262, 49, {}}, EditByte{1263, 52, {}}, EditByte{1264, 53, {}},
};

// Any mode other than GameMode::ShiningForce reads the ShiningForce2 column, which always has a
// value.
std::optional<std::size_t> ByteOf(const EditByte &row, GameMode game)
{
    return game == GameMode::ShiningForce ? row.shining_force : row.shining_force2;
}

// A located demo party whose unlabelled bytes differ from record to record,
// with the main dialog showing character 5.
class UnknownValuesDialogTest : public ::testing::Test
{
protected:
    void Load(GameMode game)
    {
        state.session.game = game;
        state.session.image = LoadedImage(demo::MakeState(game), "slot.gs0");
        state.session.roster.base = demo::RosterOffset(game);
        // Character 5 in the main dialog, so the tests can show that the dialog ignores it and
        // opens on record 0.
        state.session.roster.current = 5;
        // Only records 0 to 9 are stamped, with 1 + 20 * record + k. For example, record 2 with
        // edit 1250 (k 0) gets 41, and the largest, record 9 with k 14, is 195, so every value
        // fits a byte. Record 0's first edit byte becomes 1.
        for (int record = 0; record < 10; ++record) {
            for (std::size_t k = 0; k < kEditBytes.size(); ++k) {
                // Rows with no byte in this game are skipped, leaving that byte as the demo built
                // it.
                if (const auto offset = ByteOf(kEditBytes[k], game))
                    Record(record)[*offset] = std::uint8_t(1 + 20 * record + int(k));
            }
        }
    }

    void Open()
    {
        // No owner widget; the dialog reads and writes the fixture's state directly. Reassigning
        // destroys any earlier dialog.
        dialog = std::make_unique<UnknownValuesDialog>(nullptr, state);
        // Shown so that visibility checks and key clicks reach a live window.
        dialog->window().show();
    }

    std::span<std::uint8_t> Record(int index)
    {
        // .value() throws std::bad_optional_access when no span is found, which ends the test
        // instead of returning an empty span.
        return RecordSpan(state.session.image, state.session.roster, state.session.game, index)
            .value();
    }

    // Null when the control is not a QLineEdit.
    QLineEdit *Edit(int id) { return qobject_cast<QLineEdit *>(dialog->window().control(id)); }
    QString Text(int id) { return dialog->window().text(id); }

    // Over the whole present text, as key presses; empty text deletes it.
    void Type(int id, const QString &text)
    {
        QLineEdit *edit = Edit(id);
        edit->setFocus();
        // Selecting everything first makes the typed keys replace the old text. For empty text a
        // lone backspace then clears it, as a real deletion rather than a setText call.
        edit->selectAll();
        TypeText(edit, text.isEmpty() ? u"\b"_s : text);
    }

    // A user's pick in the open list.
    void Pick(int row)
    {
        // Opening the popup and pressing Return in its view makes the combo box report a user
        // activation. It works even when the row is already current, which
        // EachEditShowsItsByteInEachGame relies on to make the dialog re-read record 0.
        auto *combo = qobject_cast<QComboBox *>(dialog->window().control(ids::kRawCharacterList));
        combo->showPopup();
        combo->view()->setCurrentIndex(combo->model()->index(row, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
    }

    // Checks every row against the given record in the loaded game: the byte's decimal value, or
    // empty text for a row with no byte in that game.
    void ExpectShows(int record)
    {
        for (const EditByte &row : kEditBytes) {
            SCOPED_TRACE(row.edit);
            const auto offset = ByteOf(row, state.session.game);
            EXPECT_EQ(Text(row.edit),
                      offset ? QString::number(Record(record)[*offset]) : QString());
        }
    }

    EditorState state;
    std::unique_ptr<UnknownValuesDialog> dialog;
};

// Record 0's name is each game's first demo member, BOWIE or Max. The list holds 30 entries
// whatever the party size.
TEST_F(UnknownValuesDialogTest, OpensOnRecordZeroWhicheverCharacterTheMainDialogShows)
{
    for (const GameMode game : {GameMode::ShiningForce2, GameMode::ShiningForce}) {
        SCOPED_TRACE(int(game));
        Load(game);
        // Copied before opening, so any byte changed by opening shows up in the comparison.
        const std::vector<std::uint8_t> before = state.session.image.bytes;
        Open();
        EXPECT_EQ(dialog->window().windowTitle(), u"Unknown force values"_s);
        // dialog_record is the dialog's own choice, kept apart from roster.current, which stays 5.
        EXPECT_EQ(state.session.roster.dialog_record, 0);
        EXPECT_EQ(state.session.roster.current, 5);
        EXPECT_EQ(dialog->window().listCount(ids::kRawCharacterList), 30);
        EXPECT_EQ(dialog->window().listSelection(ids::kRawCharacterList), 0);
        EXPECT_EQ(Text(ids::kRawCharacterList),
                  game == GameMode::ShiningForce ? u"Max"_s : u"BOWIE"_s);
        ExpectShows(0);
        // Showing writes every shown byte back unchanged.
        EXPECT_EQ(state.session.image.bytes, before);
    }
}

// Sizes are in dialog units converted with mapDialogRect. The 24 edits 1250 to 1273 sit eight per
// row, 25 units apart. For example, 1261 is place 11, so row 1 and column 3, giving x = 5 + 75 =
// 80 and y = 36.
TEST_F(UnknownValuesDialogTest, ControlsSitWhereTheTemplatePutsThem)
{
    Load(GameMode::ShiningForce2);
    Open();
    DialogWindow &window = dialog->window();
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.size(), window.mapDialogRect(QRect(0, 0, 207, 66)).size());
    EXPECT_EQ(window.control(ids::kRawCharacterList)->geometry(),
              window.mapDialogRect(QRect(5, 5, 60, 12)));
    for (int id = 1250; id <= 1273; ++id) {
        const int place = id - 1250;
        const int row = place / 8;
        const QRect units(5 + 25 * (place % 8), row == 0 ? 20 : row == 1 ? 36 : 50, 20, 12);
        EXPECT_EQ(window.control(id)->geometry(), window.mapDialogRect(units)) << id;
    }
}

// Uses GameMode::ShiningForce offsets: 1252 reads byte 16, and 1256 to 1261 read bytes 34 to 39.
// After record 0 is changed behind the dialog's back, picking row 0 again makes the dialog re-read
// it. The value 255 checks the top of the byte range.
TEST_F(UnknownValuesDialogTest, EachEditShowsItsByteInEachGame)
{
    Load(GameMode::ShiningForce);
    Open();
    EXPECT_EQ(Text(1252), QString::number(Record(0)[16]));
    for (int edit = 1256; edit <= 1261; ++edit)
        EXPECT_EQ(Text(edit), QString::number(Record(0)[std::size_t(34 + edit - 1256)])) << edit;
    Record(0)[16] = 0;
    Record(0)[39] = 255;
    Pick(0);
    EXPECT_EQ(Text(1252), u"0"_s);
    EXPECT_EQ(Text(1261), u"255"_s);
}

// Edits 1265 to 1273 exist in the layout but stay hidden and empty, and setting their text from
// code changes no byte of the image.
TEST_F(UnknownValuesDialogTest, HiddenEditsAreNeverShownFilledOrRead)
{
    Load(GameMode::ShiningForce2);
    Open();
    const std::vector<std::uint8_t> before = state.session.image.bytes;
    for (int id = 1265; id <= 1273; ++id) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(dialog->window().control(id)->isVisible());
        EXPECT_EQ(Text(id), QString());
        dialog->window().setText(id, u"9"_s);
    }
    EXPECT_EQ(state.session.image.bytes, before);
}

// Picking row 2 moves only the dialog's record. Typing then lands in record 2, and the same byte
// in record 0 keeps its stamped value.
TEST_F(UnknownValuesDialogTest, PickingANameShowsThatRecordAndWritesThere)
{
    Load(GameMode::ShiningForce2);
    Open();
    Pick(2);
    EXPECT_EQ(state.session.roster.dialog_record, 2);
    EXPECT_EQ(state.session.roster.current, 5);
    ExpectShows(2);
    const std::uint8_t recordZero = Record(0)[8];
    Type(1250, u"99"_s);
    EXPECT_EQ(Record(2)[8], 99);
    EXPECT_EQ(Record(0)[8], recordZero);
}

// Edit 1263 is byte 52 of a GameMode::ShiningForce2 record. The number is stored modulo 256: 256
// gives 0, and 300 gives 300 - 256 = 44.
TEST_F(UnknownValuesDialogTest, TypingStoresTheLowEightBits)
{
    struct Case
    {
        QString typed;
        std::uint8_t stored;
    };
    const Case cases[] = {{u"7"_s, 7}, {u"255"_s, 255}, {u"256"_s, 0}, {u"300"_s, 44}};
    Load(GameMode::ShiningForce2);
    Open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Type(1263, c.typed);
        EXPECT_EQ(Record(0)[52], c.stored);
        EXPECT_EQ(Text(1263), c.typed); // the edit keeps the text as typed
    }
}

// Clearing edit 1258 (byte 44) leaves the last stored value, 12, instead of writing 0.
TEST_F(UnknownValuesDialogTest, DeletingTheTextStoresNothing)
{
    Load(GameMode::ShiningForce2);
    Open();
    Type(1258, u"12"_s);
    Type(1258, QString());
    EXPECT_EQ(Text(1258), QString());
    EXPECT_EQ(Record(0)[44], 12);
}

// In GameMode::ShiningForce, ids 1253, 1262, 1263 and 1264 have no byte. They stay visible, yet
// typed text does not stick and no image byte changes.
TEST_F(UnknownValuesDialogTest, ShiningForceEditsWithoutAByteStayEmpty)
{
    Load(GameMode::ShiningForce);
    Open();
    const std::vector<std::uint8_t> before = state.session.image.bytes;
    for (int id : {1253, 1262, 1263, 1264}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Edit(id)->isVisible());
        Type(id, u"7"_s);
        EXPECT_EQ(Text(id), QString());
    }
    EXPECT_EQ(state.session.image.bytes, before);
}

// While state.sync_guard is set, typing into edit 1250 stores nothing. Byte 8 of record 0 holds 1
// from Load, so it cannot equal 77 by chance. Once the guard is cleared, typing writes again.
TEST_F(UnknownValuesDialogTest, NothingIsWrittenWhileThePanelSyncs)
{
    Load(GameMode::ShiningForce2);
    Open();
    state.sync_guard = true;
    Type(1250, u"77"_s);
    EXPECT_NE(Record(0)[8], 77);
    state.sync_guard = false;
    Type(1250, u"78"_s);
    EXPECT_EQ(Record(0)[8], 78);
}

// Each pass opens a fresh dialog, since Open replaces the previous one.
TEST_F(UnknownValuesDialogTest, EscAndTheCloseBoxEndIt)
{
    Load(GameMode::ShiningForce2);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        Open();
        if (escape)
            QTest::keyClick(&dialog->window(), Qt::Key_Escape);
        else
            dialog->window().close();
        EXPECT_FALSE(dialog->window().isVisible());
    }
}

// WhenModalOpens runs the callback inside the modal loop that RunUnknownValuesDialog starts. The
// callback types 201 into edit 1264, byte 53 of a GameMode::ShiningForce2 record, and presses Esc.
// *ran confirms that the callback was reached, so the test shows that closing with Esc keeps the
// typed byte.
TEST_F(UnknownValuesDialogTest, RunsModallyAndKeepsEveryChangeOnClosing)
{
    Load(GameMode::ShiningForce2);
    const auto ran = WhenModalOpens([](QWidget *modal) {
        auto *window = static_cast<DialogWindow *>(modal);
        auto *edit = qobject_cast<QLineEdit *>(window->control(1264));
        edit->setFocus();
        edit->selectAll();
        TypeText(edit, u"201"_s);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    RunUnknownValuesDialog(nullptr, state);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(Record(0)[53], 201);
}

// Opened from the main window's picture, over a file that is saved afterwards.
class UnknownValuesFromTheEditorTest : public EditorFixture
{
protected:
    // Double-clicks the picture and hands the dialog to act.
    void WithDialog(const std::function<void(DialogWindow &)> &act)
    {
        // The callback is set up before the double-click because the dialog opens modally, and the
        // click returns only after the dialog closes.
        const auto ran =
            WhenModalOpens([&](QWidget *modal) { act(*static_cast<DialogWindow *>(modal)); });
        QWidget *picture = window().control(1063);
        // The picture's geometry is in its parent's coordinates, so the click goes to the parent
        // at the picture's centre.
        QTest::mouseDClick(picture->parentWidget(), Qt::LeftButton, {},
                           picture->geometry().center());
        EXPECT_TRUE(*ran);
    }
};

// The dialog opens on record 0 even with character 5 picked in list 1061. Edit 1259 is byte 45, so
// after File, Save the file holds 123 at the roster start plus 45. Reopening the dialog shows that
// value again.
TEST_F(UnknownValuesFromTheEditorTest, ChangesAreSavedWithTheFileAndShownAgain)
{
    const std::string path = WriteDemo("slot.gs0", GameMode::ShiningForce2);
    Start();
    Open(path);
    Pick(1061, 5);
    QString shownName;
    WithDialog([&](DialogWindow &unknown) {
        shownName = unknown.text(ids::kRawCharacterList);
        auto *edit = qobject_cast<QLineEdit *>(unknown.control(1259));
        edit->setFocus();
        edit->selectAll();
        TypeText(edit, u"123"_s);
        QTest::keyClick(&unknown, Qt::Key_Escape);
    });
    EXPECT_EQ(shownName, u"BOWIE"_s);
    EXPECT_EQ(state.session.roster.current, 5);
    Trigger(40007); // File, Save
    const std::vector<std::uint8_t> saved = ReadFile(path);
    ASSERT_EQ(saved.size(), demo::kStateSize);
    EXPECT_EQ(saved[demo::kShiningForce2Roster + 45], 123);

    QString shown;
    WithDialog([&](DialogWindow &unknown) {
        shown = unknown.text(1259);
        QTest::keyClick(&unknown, Qt::Key_Escape);
    });
    EXPECT_EQ(shown, u"123"_s);
}

// Each edit in the dialog is a step of the editor's Undo, typing into one
// edit merged; undone, the main window shows the record it changed.
TEST_F(UnknownValuesFromTheEditorTest, EditsAreStepsOfTheEditorsUndo)
{
    Start();
    Open(WriteDemo("slot.gs0", GameMode::ShiningForce2));
    const std::vector<std::uint8_t> loaded = state.session.image.bytes;
    WithDialog([&](DialogWindow &unknown) {
        auto *edit = qobject_cast<QLineEdit *>(unknown.control(1259));
        edit->setFocus();
        edit->selectAll();
        TypeText(edit, u"123"_s);
        QTest::keyClick(&unknown, Qt::Key_Escape);
    });
    QAction *undo = window().menuAction(ids::kUndo);
    ASSERT_TRUE(undo->isEnabled());
    // The Undo text names the dialog's change, and the three typed keys make a single step. One
    // undo therefore returns the image to the bytes as loaded and disables Undo.
    EXPECT_EQ(undo->text(), u"&Undo Unknown force value"_s);
    // Moving the main list to character 4 first shows that undoing selects record 0, the record
    // the dialog changed.
    Pick(1061, 4);
    Trigger(ids::kUndo);
    EXPECT_EQ(state.session.image.bytes, loaded);
    EXPECT_EQ(Selection(1061), 0) << "the dialog's record";
    EXPECT_FALSE(undo->isEnabled());
}

} // namespace

} // namespace tavrel
