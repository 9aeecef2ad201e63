/*
 * Drives the Add an Offset dialog through its real controls against an EditorState holding the
 * built-in offsets, with a RecordingPrompter standing in for message boxes. Each test opens a
 * fresh dialog, which reads the game, the file path and the found roster from the session; typing
 * and clicks then go through Qt's test events. The checks cover what the dialog offers, how it
 * parses the hex offset, when it refuses or asks before overwriting, and what ends up in
 * state.offsets.
 */
#include "ui/add_offset_dialog.h"

#include "resources/control_ids.h"
#include "tests/ui/recording_prompter.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/editor_state.h"
#include "ui/secondary_dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

constexpr GameMode kSf2 = GameMode::ShiningForce2;
constexpr GameMode kSf = GameMode::ShiningForce;

// The message expected when the user tries to replace the built-in "gs*" entry for Shining Force
// II.
const QString kHardCodedGs = u"Filetype: gs* is hard coded into Tavrel and will not be changed."_s;

// The built-in offsets, and 'slot.zs3' whose roster a name search found at 2A0.
class AddOffsetDialogTest : public ::testing::Test
{
protected:
    // The path's extension and the roster base 0x2A0 are what the dialog offers in its two fields.
    AddOffsetDialogTest()
    {
        RegisterBuiltInOffsets(state.offsets);
        state.session.image.path = "/saves/slot.zs3";
        state.session.roster.base = 0x2A0;
    }

    // Makes a new dialog each time, so it picks up any change made to state since the last one.
    void Open(GameMode game = kSf2)
    {
        state.session.game = game;
        dialog = std::make_unique<AddOffsetDialog>(nullptr, state, prompter);
        dialog->window().show();
    }

    QString Text(int id) { return dialog->window().text(id); }
    bool IsOpen() { return dialog->window().isVisible(); }

    void Type(int id, const QString &text)
    {
        auto *edit = qobject_cast<QLineEdit *>(dialog->window().control(id));
        edit->setFocus();
        edit->selectAll();
        // An empty text is typed as a backspace, which deletes the selected old text and leaves
        // the field empty.
        TypeText(edit, text.isEmpty() ? u"\b"_s : text);
    }

    void Click(int id)
    {
        QTest::mouseClick(qobject_cast<QPushButton *>(dialog->window().control(id)),
                          Qt::LeftButton);
    }

    // Opens, types the extension over the offered one and clicks Add.
    void Add(GameMode game, const QString &extension)
    {
        Open(game);
        Type(ids::kOffsetExtension, extension);
        Click(ids::kAdd);
    }

    std::vector<QString> ListLines()
    {
        std::vector<QString> lines;
        auto *list = qobject_cast<QListWidget *>(dialog->window().control(ids::kOffsetList));
        for (int row = 0; row < list->count(); ++row)
            lines.push_back(list->item(row)->text());
        return lines;
    }

    // Checks only the newest prompt, and that it was raised over the dialog's own window.
    void ExpectLastCall(RecordingPrompter::Kind kind, const QString &text, const QString &caption)
    {
        ASSERT_FALSE(prompter.calls.empty());
        const RecordingPrompter::Call &call = prompter.calls.back();
        EXPECT_EQ(call.kind, kind);
        EXPECT_EQ(call.owner, &dialog->window());
        EXPECT_EQ(call.text, text);
        EXPECT_EQ(call.caption, caption);
    }

    EditorState state;
    RecordingPrompter prompter;
    std::unique_ptr<AddOffsetDialog> dialog;
};

// The five built-in entries, each marked '^' as hard coded; the offset is padded so the game name
// starts in one column.
const std::vector<QString> kBuiltInLines{
    u"gs* at 10C78  for Shining Force II ^"_s, u"gs* at C10A   for Shining Force ^"_s,
    u"ks* at 10898  for Shining Force II ^"_s, u"ks* at BD2A   for Shining Force ^"_s,
    u"kes at E800   for Shining Force II ^"_s,
};

TEST_F(AddOffsetDialogTest, OffersTheFoundRosterAndAddsIt)
{
    Open();
    EXPECT_EQ(dialog->window().windowTitle(), u"Add an offset for Shining Force II"_s);
    EXPECT_EQ(Text(ids::kOffsetExtension), u"zs3"_s);
    // The offset is offered as upper-case hex without a prefix: 0x2A0, stored as 672.
    EXPECT_EQ(Text(ids::kOffsetHex), u"2A0"_s);
    EXPECT_EQ(ListLines(), kBuiltInLines);

    Click(ids::kAdd);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(prompter.calls.empty());
    ASSERT_EQ(state.offsets.size(), 6u);
    const OffsetEntry &added = state.offsets.back();
    EXPECT_EQ(added.pattern, "zs3");
    EXPECT_EQ(added.roster_offset, 672);
    // Game numbers follow GameMode: Shining Force II is 0 and Shining Force is 1.
    EXPECT_EQ(added.game, 0);
    EXPECT_FALSE(added.hard_coded);

    Open();
    std::vector<QString> lines = kBuiltInLines;
    // A user entry shows no '^'.
    lines.push_back(u"zs3 at 2A0    for Shining Force II "_s);
    EXPECT_EQ(ListLines(), lines);
}

TEST_F(AddOffsetDialogTest, ControlsSitWhereTheTemplatePutsThem)
{
    Open();
    DialogWindow &window = dialog->window();
    EXPECT_FALSE(window.windowIcon().isNull());
    // Sizes and places are given in dialog units and mapped through the window, so the check holds
    // at any font size.
    EXPECT_EQ(window.size(), window.mapDialogRect(QRect(0, 0, 237, 212)).size());
    struct Place
    {
        int id;
        QRect units;
        QString text;
    };
    const Place places[] = {
        {ids::kOffsetExtension, QRect(12, 88, 30, 12), u"zs3"_s},
        {ids::kOffsetHex, QRect(57, 88, 45, 12), u"2A0"_s},
        {ids::kAdd, QRect(112, 88, 50, 14), u"Add"_s},
        {ids::kExit, QRect(167, 88, 50, 14), u"Cancel"_s},
        {ids::kOffsetList, QRect(13, 139, 121, 51), QString()},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.id);
        EXPECT_EQ(window.control(place.id)->geometry(), window.mapDialogRect(place.units));
        EXPECT_EQ(Text(place.id), place.text);
    }
    QStringList labels;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            labels << label->text();
    }
    EXPECT_EQ(labels, QStringList({
                          u"The current file extension and offset should appear below.  By "
                          "clicking Add you will add the current file extension and offset to "
                          "the offset list which will be saved.  You can use the wildcard '*' "
                          "in the extension if say the file type could be ks1 and ks2."_s,
                          u"Make sure you are saving an offset for the correct game(ie. if you "
                          "are saving a Shining Force II offset then be sure that this window "
                          "says Shining Force II)."_s,
                          u"Having a nice list of offsets will make it easier on you by removing "
                          "the requirement to search for your character name."_s,
                          u"^ denotes offset is hard coded."_s,
                      }));
    QStringList groups;
    for (const QGroupBox *group : window.findChildren<QGroupBox *>())
        groups << group->title();
    groups.sort(); // frames are lowered behind their controls, so their order changes
    EXPECT_EQ(groups, QStringList({u"Current Offsets:"_s, u"Extension"_s, u"Offset in Hex"_s}));
}

TEST_F(AddOffsetDialogTest, CaptionNamesTheCurrentGame)
{
    Open(kSf);
    EXPECT_EQ(dialog->window().windowTitle(), u"Add an offset for Shining Force"_s);
    Click(ids::kAdd);
    // The entry takes the game the dialog was opened for.
    EXPECT_EQ(state.offsets.back().game, 1);
}

TEST_F(AddOffsetDialogTest, ExtensionsMatchWholeExactlyAndPerGame)
{
    struct Case
    {
        GameMode game;
        QString extension;
        bool appended;
    };
    // Only an exact, case-sensitive match of a built-in pattern for the same game is refused; "*"
    // is compared as a plain character.
    const Case cases[] = {
        {kSf2, u"gs*"_s, false},                         // built in: refused
        {kSf, u"ks*"_s, false},  {kSf2, u"gs0"_s, true}, // '*' is no wildcard here
        {kSf2, u"GS*"_s, true},                          // letter case counts
        {kSf, u"kes"_s, true},                           // the built-in "kes" is for the other game
        {kSf2, QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extension.toStdString() + ' ' + std::string(GameName(c.game)));
        state.offsets.clear();
        RegisterBuiltInOffsets(state.offsets);
        prompter.calls.clear();
        Add(c.game, c.extension);
        // An accepted extension closes the dialog at once, with no prompt, and appends one entry
        // after the five built-in ones.
        if (c.appended) {
            EXPECT_FALSE(IsOpen());
            EXPECT_TRUE(prompter.calls.empty());
            ASSERT_EQ(state.offsets.size(), 6u);
            EXPECT_EQ(state.offsets.back().pattern, c.extension.toStdString());
            EXPECT_EQ(state.offsets.back().game, int(c.game));
        } else {
            EXPECT_TRUE(IsOpen());
            ExpectLastCall(RecordingPrompter::Kind::Message,
                           u"Filetype: %1 is hard coded into Tavrel and will not be changed."_s.arg(
                               c.extension),
                           u"Tavrel"_s);
            EXPECT_EQ(state.offsets.size(), 5u);
        }
    }
}

TEST_F(AddOffsetDialogTest, RefusedAddLeavesTheBuiltInEntryAlone)
{
    // The refusal must change neither the offset nor the hard-coded mark of the built-in entry.
    Add(kSf2, u"gs*"_s);
    ExpectLastCall(RecordingPrompter::Kind::Message, kHardCodedGs, u"Tavrel"_s);
    EXPECT_EQ(state.offsets.front().roster_offset, 0x10C78);
    EXPECT_TRUE(state.offsets.front().hard_coded);
    // Still open: the user may type another extension.
    Type(ids::kOffsetExtension, u"gs9"_s);
    Click(ids::kAdd);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(state.offsets.back().pattern, "gs9");
}

TEST_F(AddOffsetDialogTest, SamePatternForTheOtherGameIsANewEntry)
{
    // The same extension "zs3" is added once per game; neither add finds the other as an existing
    // entry, so no prompt is shown.
    Open(kSf2);
    Click(ids::kAdd);
    Open(kSf);
    Type(ids::kOffsetHex, u"BD2A"_s);
    Click(ids::kAdd);
    EXPECT_TRUE(prompter.calls.empty());
    ASSERT_EQ(state.offsets.size(), 7u);
    EXPECT_EQ(state.offsets[5].roster_offset, 0x2A0);
    EXPECT_EQ(state.offsets[5].game, 0);
    EXPECT_EQ(state.offsets[6].roster_offset, 0xBD2A);
    EXPECT_EQ(state.offsets[6].game, 1);
}

TEST_F(AddOffsetDialogTest, UserEntryIsOverwrittenInPlaceOnlyOnOk)
{
    // Two user entries, at indices 5 and 6 after the built-in ones.
    AddOffsetEntry(state.offsets, "zs3", 0x100, 0, false);
    AddOffsetEntry(state.offsets, "zs4", 0x200, 0, false);

    // A first answer of Cancel must leave the entry untouched and the dialog open for another try.
    prompter.ok_cancel_answers = {false};
    Add(kSf2, u"zs3"_s);
    ExpectLastCall(RecordingPrompter::Kind::OkCancel, u"Extension exists, overwrite?"_s,
                   u"You sure?"_s);
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(state.offsets[5].roster_offset, 0x100);

    // With OK the entry at index 5 takes the new offset in place; the list keeps its length and
    // "zs4" stays at index 6.
    prompter.ok_cancel_answers = {true};
    Click(ids::kAdd);
    EXPECT_FALSE(IsOpen());
    ASSERT_EQ(state.offsets.size(), 7u);
    EXPECT_EQ(state.offsets[5].pattern, "zs3");
    EXPECT_EQ(state.offsets[5].roster_offset, 0x2A0);
    EXPECT_EQ(state.offsets[5].game, 0);
    EXPECT_FALSE(state.offsets[5].hard_coded);
    EXPECT_EQ(state.offsets[6].roster_offset, 0x200);
}

TEST_F(AddOffsetDialogTest, OffsetFieldReadsLikeScanfHex)
{
    struct Case
    {
        QString typed;
        std::int32_t offset;
    };
    // Hex is read from the start, skipping leading blanks and an optional sign or "0x"; reading
    // stops at the first other character, and nothing read gives 0. "123456789" keeps its low 32
    // bits, 0x23456789.
    const Case cases[] = {
        {u"x12"_s, 0},
        {u"1F zz"_s, 31},
        {u"zz"_s, 0},
        {QString(), 0},
        {u"  2a0"_s, 0x2A0},
        {u"0x10C78"_s, 0x10C78},
        {u"0xg"_s, 0},
        {u"+1F"_s, 31},
        {u"-1"_s, -1}, // FFFFFFFF, as scanf wraps it
        {u"123456789"_s, 0x23456789},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Open();
        Type(ids::kOffsetHex, c.typed);
        // A new extension each round ("t5", then "t6" and so on) keeps the overwrite prompt from
        // appearing.
        Type(ids::kOffsetExtension, u"t"_s + QString::number(state.offsets.size()));
        Click(ids::kAdd);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(state.offsets.back().roster_offset, c.offset);
    }
}

TEST_F(AddOffsetDialogTest, WithoutARosterOrAnExtension)
{
    state.session.roster.Clear();
    state.session.image.path = "/saves/slot";
    Open();
    // With no roster located the offset field offers 0.
    EXPECT_EQ(Text(ids::kOffsetHex), u"0"_s);
    EXPECT_EQ(Text(ids::kOffsetExtension), QString());
    // The extension is taken after the last '.' of the whole path, so a dot in a folder name gives
    // "old/slot".
    state.session.image.path = "/saves.old/slot";
    Open();
    EXPECT_EQ(Text(ids::kOffsetExtension), u"old/slot"_s);
}

TEST_F(AddOffsetDialogTest, CancelAndEscCloseWithoutAdding)
{
    // Both ways must close the dialog and leave the five built-in entries alone.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        Open();
        if (escape)
            QTest::keyClick(&dialog->window(), Qt::Key_Escape);
        else
            Click(ids::kExit);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(state.offsets.size(), 5u);
    }
}

TEST_F(AddOffsetDialogTest, RunsModally)
{
    // The handler clicks Add once the modal dialog is up, so RunAddOffsetDialog returns; ran
    // records that it was called.
    const auto ran = WhenModalOpens([](QWidget *modal) {
        auto *window = static_cast<DialogWindow *>(modal);
        QTest::mouseClick(qobject_cast<QPushButton *>(window->control(ids::kAdd)), Qt::LeftButton);
    });
    state.session.game = kSf2;
    RunAddOffsetDialog(nullptr, state, prompter);
    EXPECT_TRUE(*ran);
    ASSERT_EQ(state.offsets.size(), 6u);
    // The line printed for the new entry matches the one the dialog's list shows for it.
    EXPECT_EQ(FormatOffsetListLine(state.offsets.back()), "zs3 at 2A0    for Shining Force II ");
}

} // namespace

} // namespace tavrel
