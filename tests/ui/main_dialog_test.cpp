/*
 * Drives the main window through its commands, menus, command line, drops and keys, and checks
 * titles, enabled states, file bytes and settings. MainDialogTest builds on EditorFixture: Start
 * shows the window with the fixture's state, and Open, Trigger, Click, Pick and Type act as the
 * user would. Messages and file choosers go to a recording prompter, so tests read its calls
 * instead of seeing dialogs. Many tests run several cases in turn on one window, so each case
 * depends on what the previous one left.
 */
#include "resources/control_ids.h"
#include "tests/common/sanitized.h"
#include "tests/support/container_files.h"
#include "tests/ui/editor_fixture.h"
#include "tests/ui/ui_test_helpers.h"
#include "tools/demo_state.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

constexpr GameMode kSf2 = GameMode::ShiningForce2;
constexpr GameMode kSf = GameMode::ShiningForce;

// The caravan's lists also need a caravan inside the file.
constexpr int kShiningForce2Only[] = {ids::kAttMod,     ids::kDefMod, ids::kAgiMod, ids::kMovMod,
                                      ids::kSyncValues, ids::kKills,  ids::kDefeats};

class MainDialogTest : public EditorFixture
{
protected:
    QString Title() { return window().windowTitle(); }

    // Lists the recent-files submenu in menu order; the tests expect the latest opened file first.
    std::vector<QString> RecentItems()
    {
        std::vector<QString> texts;
        for (const QAction *action : window().subMenu({0, 7})->actions())
            texts.push_back(action->iconText()); // the text as shown, without "&&"
        return texts;
    }

    // Only the last prompter call is compared, so earlier calls in the same test do not matter.
    void ExpectMessage(const QString &text, const QString &caption)
    {
        ASSERT_FALSE(prompter.calls.empty());
        EXPECT_EQ(prompter.calls.back().kind, RecordingPrompter::Kind::Message);
        EXPECT_EQ(prompter.calls.back().text, text);
        EXPECT_EQ(prompter.calls.back().caption, caption);
    }

    // Double-clicks in the dialog's client area, where the picture lies.
    void DoubleClickAt(QPoint point)
    {
        // Events go to the picture's parent so that points outside the picture, such as (5, 5),
        // can be tried as well.
        QTest::mouseDClick(window().control(ids::kPicture)->parentWidget(), Qt::LeftButton, {},
                           point);
    }

    QPoint PictureCentre() { return window().control(ids::kPicture)->geometry().center(); }

    // Closes the next modal window with Esc; the returned flag tells whether one opened.
    std::shared_ptr<bool> EscapeNextModal()
    {
        return WhenModalOpens([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    }
};

TEST_F(MainDialogTest, TitleNamesTheFileAndTheGame)
{
    Start();
    // With no file open, the name between the dashes is empty, which leaves two spaces.
    EXPECT_EQ(Title(), u"Tavrel -  - Shining Force II"_s);
    QDir(dir.path()).mkdir(u"saves"_s);
    Open(WriteDemo("saves/force2.gs0", kSf2));
    EXPECT_EQ(Title(), u"Tavrel - force2.gs0 - Shining Force II"_s);
    Trigger(ids::kSwitch);
    EXPECT_EQ(Title(), u"Tavrel - force2.gs0 - Shining Force"_s);
}

TEST_F(MainDialogTest, SwitchRefillsTheListsAndEnablesTheControlsOfTheGame)
{
    struct Lists
    {
        int items, spells, classes, levels, setTo;
    };
    // Slot 3 of the item and spell lists is read to show that every slot is refilled, not only the
    // first.
    const auto lists = [this] {
        return Lists{Combo(ids::kItemList + 3)->count(), Combo(ids::kSpellList + 3)->count(),
                     Combo(ids::kClassList)->count(), Combo(ids::kSpellLevelList)->count(),
                     Combo(ids::kCaravanSetTo)->count()};
    };
    Start();
    // Going back to Shining Force II after Shining Force shows that a switch restores the counts
    // and enabled states, not only that it changes them.
    for (GameMode game : {kSf2, kSf, kSf2}) {
        SCOPED_TRACE(int(game));
        if (game != state.session.game)
            Trigger(ids::kSwitch);
        ASSERT_EQ(state.session.game, game);
        const bool second = game == kSf2;
        const Lists shown = lists();
        EXPECT_EQ(shown.items, second ? 128 : 64);
        EXPECT_EQ(shown.spells, second ? 64 : 17);
        EXPECT_EQ(shown.classes, 32);
        EXPECT_EQ(shown.levels, 4);
        EXPECT_EQ(shown.setTo, 128);
        EXPECT_EQ(Combo(ids::kItemList)->itemText(0), u"Medical Herb"_s);
        // The two games' tables spell this name differently, which proves the item names
        // themselves were swapped.
        EXPECT_EQ(Combo(ids::kItemList)->itemText(4), second ? u"Angel wing"_s : u"Angel Wing"_s);
        for (int id : kShiningForce2Only)
            EXPECT_EQ(Enabled(id), second) << id;
        EXPECT_TRUE(Enabled(ids::kAttBase));
    }
}

TEST_F(MainDialogTest, SwitchLocatesAgainWhenTheFileHasAnOffsetForTheOtherGame)
{
    Start();
    Open(WriteDemo("slot.gs0", kSf));
    // The demo file carries offsets for both games, so each switch moves the roster to the other
    // game's base and shows that game's party.
    ASSERT_EQ(state.session.game, kSf) << "the file's party chose the game";
    Trigger(ids::kSwitch);
    ASSERT_EQ(state.session.roster.base, demo::kShiningForce2Roster);
    Trigger(ids::kSwitch);
    EXPECT_EQ(state.session.roster.base, demo::kShiningForceRoster);
    EXPECT_EQ(state.session.game, kSf);
    EXPECT_EQ(Text(ids::kName), u"Max"_s);
    EXPECT_EQ(Combo(ids::kCharacterList)->itemText(4), u"Tao"_s);
    EXPECT_EQ(Selection(ids::kItemList), 29) << "Short Sword, equipped";
    EXPECT_TRUE(Checked(ids::kEquipped));
}

TEST_F(MainDialogTest, SwitchWithoutOffsetKeepsTheRosterWhereItWas)
{
    Start();
    Open(WriteDump("party.dat", kSf2));
    Click(ids::kSearch);
    // A dump has no offset; the roster here comes from the search. A switch then keeps that base
    // and the selected record 1 while it resets the class, item and spell lists.
    ASSERT_EQ(state.session.roster.base, demo::kShiningForce2Roster);
    Pick(ids::kCharacterList, 1);
    Trigger(ids::kSwitch);
    EXPECT_EQ(state.session.roster.base, demo::kShiningForce2Roster);
    EXPECT_EQ(state.session.roster.current, 1);
    EXPECT_EQ(Text(ids::kName), u"SARAH"_s);
    EXPECT_EQ(Combo(ids::kCharacterList)->count(), 30);
    EXPECT_EQ(Selection(ids::kCharacterList), 1);
    for (int id : {ids::kClassList, ids::kItemList, ids::kSpellList, ids::kSpellLevelList})
        EXPECT_EQ(Selection(id), 0) << id;
}

TEST_F(MainDialogTest, TypingLimitsBindOnlyWhatTheUserTypes)
{
    WriteSettings("NAME_EN=ABCDEFGHI\r\n");
    std::vector<std::uint8_t> bytes = demo::MakeState(kSf2);
    // Bytes 12 and 13 hold maximum HP high byte first: 0x03E8 is 1000, four digits, although
    // typing allows only three.
    PutByte(bytes, kSf2, 0, 12, 0x03);
    PutByte(bytes, kSf2, 0, 13, 0xE8);
    Start();
    EXPECT_EQ(Text(ids::kSearchName), u"ABCDEFGHI"_s);
    Open(WriteSave("slot.gs0", bytes));
    EXPECT_EQ(Text(ids::kHpMax), u"1000"_s);
    struct Case
    {
        int id;
        QString typed, kept;
    };
    // Each typed text is cut to the field's limit. A letter in a number field ends what is kept,
    // so "12a3" keeps "12".
    const Case cases[] = {
        {ids::kSearchName, u"ABCDEFGHIJ"_s, u"ABCDEFG"_s},
        {ids::kName, u"BOWIEXYZ"_s, u"BOWIEXY"_s},
        {ids::kHpMax, u"12345"_s, u"123"_s},
        {ids::kMpNow, u"12345"_s, u"123"_s},
        {ids::kLevel, u"123"_s, u"12"_s},
        {ids::kKills, u"123"_s, u"12"_s},
        {ids::kGold, u"1234567"_s, u"12345"_s},
        {ids::kExp, u"12a3"_s, u"12"_s},
    };
    for (const Case &c : cases) {
        Type(c.id, c.typed);
        EXPECT_EQ(Text(c.id), c.kept) << c.id;
    }
}

// Texts the program put in two or more characters over the typing limit can
// still be cut back, one key at a time; growing them again is held.
TEST_F(MainDialogTest, DeletingFromTextsFarOverTheLimitWorks)
{
    std::vector<std::uint8_t> bytes = demo::MakeState(kSf2);
    // 0x2710 is 10000 and gold 0x0F4240 at roster + 3585 is 1000000, each two digits over its
    // limit. The name fills nine letters before its 0 end byte.
    PutByte(bytes, kSf2, 0, 12, 0x27); // hp_max 10000
    PutByte(bytes, kSf2, 0, 13, 0x10);
    for (std::size_t i = 0; i < 9; ++i)
        PutByte(bytes, kSf2, 0, i, std::uint8_t('A' + i));
    PutByte(bytes, kSf2, 0, 9, 0);
    const std::size_t gold = demo::kShiningForce2Roster + 3585; // 1000000
    bytes[gold] = 0x0F;
    bytes[gold + 1] = 0x42;
    bytes[gold + 2] = 0x40;
    const std::string path = WriteSave("slot.gs0", bytes);
    struct Case
    {
        const char *name;
        int id;
        std::vector<Qt::Key> keys;
        QString shown;
        std::optional<unsigned> stored; // the field's value, for numbers
    };
    using enum Qt::Key;
    const Case cases[] = {
        {"HP, last digit", ids::kHpMax, {Key_End, Key_Backspace}, u"1000"_s, 1000},
        {"HP, two digits", ids::kHpMax, {Key_End, Key_Backspace, Key_Backspace}, u"100"_s, 100},
        {"HP, first digit", ids::kHpMax, {Key_Home, Key_Delete}, u"0000"_s, 0},
        {"HP, growing again", ids::kHpMax, {Key_End, Key_Backspace, Key_5}, u"1000"_s, 1000},
        {"gold, last digit", ids::kGold, {Key_End, Key_Backspace}, u"100000"_s, 100000},
        {"gold, two first digits", ids::kGold, {Key_Home, Key_Delete, Key_Delete}, u"00000"_s, 0},
        {"name, last letter", ids::kName, {Key_End, Key_Backspace}, u"ABCDEFGH"_s, {}},
        {"name, first letter", ids::kName, {Key_Home, Key_Delete}, u"BCDEFGHI"_s, {}},
        {"name, growing again", ids::kName, {Key_End, Key_Backspace, Key_Z}, u"ABCDEFGH"_s, {}},
    };
    Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is reopened for each case so every key sequence starts from the same over-long
        // texts.
        Open(path);
        ASSERT_EQ(Text(ids::kHpMax), u"10000"_s);
        ASSERT_EQ(Text(ids::kGold), u"1000000"_s);
        ASSERT_EQ(Text(ids::kName), u"ABCDEFGHI"_s);
        QWidget *edit = window().control(c.id);
        edit->setFocus();
        for (Qt::Key key : c.keys)
            QTest::keyClick(edit, key);
        EXPECT_EQ(Text(c.id), c.shown);
        if (c.id == ids::kHpMax) {
            // HP is read back high byte first from bytes 12 and 13. The "growing again" case
            // expects 1000, because the 5 typed after a backspace is refused while the text is
            // still over the limit.
            EXPECT_EQ(unsigned(Record(0)[12] << 8 | Record(0)[13]), c.stored);
        } else if (c.id == ids::kGold) {
            EXPECT_EQ(ReadGold(state.session.image, state.session.roster), c.stored);
        }
    }
}

// Gold and caravan lie far behind the records: a file cut short can hold the
// party without them.
TEST_F(MainDialogTest, GoldAndCaravanTakeInputOnlyWhileTheyLieInTheFile)
{
    const std::size_t roster = demo::kShiningForce2Roster;
    // Cutting at roster + 3600 keeps the three gold bytes at 3585 but drops the caravan count at
    // 3653. Cutting at roster + 3000 drops both.
    const auto cut = [](std::size_t size) {
        std::vector<std::uint8_t> bytes = demo::MakeState(kSf2);
        bytes.resize(size);
        return bytes;
    };
    struct Case
    {
        const char *name;
        std::function<void()> act;
        bool gold, caravan;
    };
    const std::string whole = WriteDemo("slot.gs0", kSf2);
    const std::string noCaravan = WriteSave("short.gs0", cut(roster + 3600));
    const std::string noGold = WriteSave("shorter.gs0", cut(roster + 3000));
    // The cases run in this order on one window. For example, the failed search follows the
    // successful one and must disable gold and caravan again.
    const Case cases[] = {
        {"no file", [] {}, false, false},
        {"party without gold or caravan", [&] { Open(noGold); }, false, false},
        {"whole state", [&] { Open(whole); }, true, true},
        {"gold without caravan", [&] { Open(noCaravan); }, true, false},
        {"whole state again", [&] { Open(whole); }, true, true},
        {"read as Shining Force", [&] { Trigger(ids::kSwitch); }, true, false},
        {"Shining Force II again", [&] { Trigger(ids::kSwitch); }, true, true},
        {"a file never located", [&] { Open(WriteDump("party.dat", kSf2)); }, false, false},
        {"found by a search", [&] { Click(ids::kSearch); }, true, true},
        {"a search that fails",
         [&] {
             Type(ids::kSearchName, u"NOBODY"_s);
             Click(ids::kSearch);
         },
         false, false},
    };
    Start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(Enabled(ids::kGold), c.gold);
        EXPECT_EQ(Enabled(ids::kCaravanList), c.caravan);
        EXPECT_EQ(Enabled(ids::kCaravanSetTo), c.caravan);
    }

    // What the user tries on a disabled edit neither shows nor reaches the file.
    Open(noGold);
    // Gold is disabled for the short file, so the typed text must not appear and saving must leave
    // the file byte for byte as written.
    Type(ids::kGold, u"500"_s);
    Trigger(ids::kSave);
    EXPECT_EQ(Text(ids::kGold), QString());
    EXPECT_EQ(ReadFile(noGold), cut(roster + 3000));
}

TEST_F(MainDialogTest, WheelOverAListWithoutTheFocusChangesNothing)
{
    const int lists[] = {ids::kClassList,   ids::kItemList,       ids::kItemList + 3,
                         ids::kSpellList,   ids::kSpellLevelList, ids::kCharacterList,
                         ids::kCaravanList, ids::kCaravanSetTo};
    Start();
    Open(WriteDemo("slot.gs0", kSf2));
    for (int id : lists) {
        // Both real and synthetic wheel events over an unfocused list must change neither the
        // selection, the focus nor the image.
        for (bool spontaneous : {true, false}) {
            SCOPED_TRACE(testing::Message() << id << (spontaneous ? " spontaneous" : ""));
            window().control(ids::kLevel)->setFocus();
            const std::vector<std::uint8_t> before = state.session.image.bytes;
            const int selected = Selection(id);
            TurnWheel(Combo(id), spontaneous);
            EXPECT_EQ(Selection(id), selected);
            EXPECT_FALSE(Combo(id)->hasFocus());
            EXPECT_EQ(state.session.image.bytes, before);
        }
    }
    // The list with the focus still takes the wheel, as a user's pick.
    Combo(ids::kClassList)->setFocus();
    const int selected = Selection(ids::kClassList);
    TurnWheel(Combo(ids::kClassList), true);
    // With the focus, one wheel step moves the class list down by one, and the new index is
    // written to byte 10 of record 0.
    EXPECT_EQ(Selection(ids::kClassList), selected + 1);
    EXPECT_EQ(Record(0)[10], selected + 1);
}

TEST_F(MainDialogTest, SaveCommandsAreGreyUntilTheFirstOpen)
{
    Start();
    EXPECT_FALSE(window().menuAction(ids::kSave)->isEnabled());
    EXPECT_FALSE(window().menuAction(ids::kSaveAs)->isEnabled());
    // A failed open enables nothing. Once a file has opened, a later failed open leaves Save
    // enabled.
    Open(PathOf("missing.gs0"));
    EXPECT_FALSE(window().menuAction(ids::kSave)->isEnabled());
    Open(WriteDemo("slot.gs0", kSf2));
    EXPECT_TRUE(window().menuAction(ids::kSave)->isEnabled());
    EXPECT_TRUE(window().menuAction(ids::kSaveAs)->isEnabled());
    Open(PathOf("missing.gs0"));
    EXPECT_TRUE(window().menuAction(ids::kSave)->isEnabled());
}

// One command-line run. recent lists the expected recent files, most recent first. errors is the
// number of prompter calls expected, one for each file that failed to open.
struct CommandLineCase
{
    const char *name;
    std::vector<std::string> files;     // written into the folder
    std::vector<std::string> arguments; // "@" stands for the folder
    std::string opened;                 // the file left open, "" for none
    std::vector<std::string> recent;
    int errors;
};

void PrintTo(const CommandLineCase &c, std::ostream *out)
{
    *out << c.name;
}

class CommandLineTest : public MainDialogTest, public ::testing::WithParamInterface<CommandLineCase>
{
};

// The editor starts from the folder, so relative paths name files in it.
TEST_P(CommandLineTest, OpensEveryArgumentEndingInGme)
{
    const CommandLineCase &c = GetParam();
    QDir(dir.path()).mkdir(u"my saves"_s);
    for (const std::string &file : c.files)
        WriteDemo(file, kSf2);
    std::vector<std::string> arguments = c.arguments;
    // Only a leading "@" is replaced, by the temporary folder path, so arguments can name files
    // there without knowing the path.
    for (std::string &argument : arguments) {
        if (argument.starts_with('@'))
            argument.replace(0, 1, dir.path().toStdString());
    }
    Start(arguments);
    EXPECT_EQ(state.session.image.path.value_or(""), c.opened.empty() ? "" : PathOf(c.opened));
    std::vector<std::string> recent;
    for (const std::string &file : c.recent)
        recent.push_back(PathOf(file));
    std::vector<std::string> listed;
    for (const auto &slot : state.settings.recent.slots) {
        if (slot)
            listed.push_back(*slot);
    }
    EXPECT_EQ(listed, recent);
    EXPECT_EQ(int(prompter.calls.size()), c.errors);
}

// An empty argument, bare words and options such as "-x" are passed over. "--open" makes the next
// argument open whatever its ending. Every opened file joins the recent list, so the last one
// opened is listed first.
const CommandLineCase kCommandLineCases[] = {
    {"SpacesQuotesAndAnyCaseAreOneArgument",
     {"my saves/say \"hi\" 'x'.GME", "other.gs0"},
     {"@/my saves/say \"hi\" 'x'.GME", "@/other.gs0"},
     "my saves/say \"hi\" 'x'.GME",
     {"my saves/say \"hi\" 'x'.GME"},
     0},
    {"BytesThatAreNotUtf8",
     {"\x80\x9F\xA0\xFF.gme"},
     {"@/\x80\x9F\xA0\xFF.gme"},
     "\x80\x9F\xA0\xFF.gme",
     {"\x80\x9F\xA0\xFF.gme"},
     0},
    {"EachInTurnLastStaysOpen",
     {"a.gme", "b.gme"},
     {"@/a.gme", "", "@/b.gme"},
     "b.gme",
     {"b.gme", "a.gme"},
     0},
    {"OtherEndingsAndOptionsPassedOver",
     {"a.gs0", "b.gmx"},
     {"@/a.gs0", "@/b.gmx", "me", "-x", "--open"},
     "",
     {},
     0},
    {"FailedFileIsReportedAndTheNextTried",
     {"b.gme"},
     {"@/gone.gme", "@/b.gme"},
     "b.gme",
     {"b.gme"},
     1},
    {"OpenOptionOpensTheNextArgumentWhateverItsEnding",
     {"a.gs0", "b.gs0", "--help"},
     {"--open", "@/a.gs0", "@/b.gs0", "--open", "--help"},
     "--help",
     {"--help", "a.gs0"},
     0},
    {"RelativePathsAreSeenFromTheStartFolder",
     {"a.gme", "my saves/c.gs0"},
     {"./a.gme", "--open", "my saves//./c.gs0"},
     "my saves/c.gs0",
     {"my saves/c.gs0", "a.gme"},
     0},
};

INSTANTIATE_TEST_SUITE_P(MainDialog, CommandLineTest, ::testing::ValuesIn(kCommandLineCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainDialogTest, DroppedFilesOpenOnlyTheFirstWhateverItsEnding)
{
    Start();
    const std::string first = WriteDemo("slot.gs0", kSf2);
    const std::string second = WriteDemo("b.gme", kSf2);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                  QUrl::fromLocalFile(QString::fromStdString(second))});
    // The drag-enter event comes first so the window can accept the drag before the drop arrives.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&window(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&window(), &drop);
    // The open after a drop is awaited for up to two seconds instead of being checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.session.image.path.has_value(); }, 2000));
    EXPECT_EQ(*state.session.image.path, first);
    EXPECT_EQ(state.session.roster.base, demo::kShiningForce2Roster);
    EXPECT_EQ(RecentItems(), std::vector<QString>{QString::fromStdString(first)});
}

// OpenEmu keeps a state as a folder; opening the folder by any route edits its
// State file and leaves the rest of the folder alone.
TEST_F(MainDialogTest, AnOpenEmuFolderOpensItsStateByEveryRoute)
{
    enum class Route { Chooser, Drop, CommandLine };
    for (const Route route : {Route::Chooser, Route::Drop, Route::CommandLine}) {
        SCOPED_TRACE(static_cast<int>(route));
        const std::string name = "game" + std::to_string(static_cast<int>(route)) + ".oesavestate";
        const std::string folder = PathOf(name);
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        const std::vector<std::uint8_t> original =
            test_files::GenesisPlusGxState(test_files::TestRam());
        WriteSave(name + "/State", original);
        WriteSave(name + "/Info.plist", {'<', '?', 'x'});
        WriteSave(name + "/ScreenShot", {0x89, 'P', 'N', 'G'});
        // The dialog and the image are reset so each route starts without the previous route's
        // file.
        dialog.reset();
        state.session.image = SaveImage{};
        if (route == Route::CommandLine) {
            Start({"--open", folder + "/"});
        } else {
            Start();
            if (route == Route::Chooser) {
                Open(folder);
            } else {
                QMimeData mime;
                mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder))});
                QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
                QApplication::sendEvent(&window(), &enter);
                QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
                QApplication::sendEvent(&window(), &drop);
            }
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.session.image.path.has_value(); }, 2000));
        EXPECT_EQ(*state.session.image.path, folder + "/State");
        EXPECT_EQ(state.session.roster.base, 0x10 + test_files::kRamRoster);
        // Record(0) edits the image in memory; Save must write it into State only.
        Record(0)[11] = 42;               // the hero's level
        // Queues a yes in case the save asks whether to go on with a roster that does not pass as
        // a party.
        prompter.yes_no_answers = {true}; // should the roster not pass as a party
        Trigger(ids::kSave);
        prompter.yes_no_answers.clear();
        std::vector<std::uint8_t> expected = original;
        // The XOR with 1 swaps the byte within its pair, so record byte 11 lands at the
        // neighbouring file position past the 0x10 start.
        expected[0x10 + ((test_files::kRamRoster + 11) ^ 1)] = 42;
        EXPECT_EQ(ReadFile(folder + "/State"), expected);
        EXPECT_EQ(ReadFile(folder + "/Info.plist"), (std::vector<std::uint8_t>{'<', '?', 'x'}));
        EXPECT_EQ(ReadFile(folder + "/ScreenShot"),
                  (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));
    }
}

TEST_F(MainDialogTest, AboutShowsTheVersion)
{
    Start();
    QString caption, line;
    const auto ran = WhenModalOpens([&](QWidget *modal) {
        caption = modal->windowTitle();
        // Control 1096 is read from the modal itself, so the About text is checked as shown.
        line = static_cast<DialogWindow *>(modal)->text(1096);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    Trigger(ids::kAbout);
    EXPECT_TRUE(*ran);
    EXPECT_EQ(caption, u"Tavrel"_s);
    EXPECT_EQ(line, u"Tavrel v1.04"_s);
}

TEST_F(MainDialogTest, PictureDoubleClickNeedsALocatedRoster)
{
    Start();
    DoubleClickAt(PictureCentre());
    ExpectMessage(u"Must load/search file first"_s, u"Tavrel"_s);
    prompter.calls.clear();
    // Outside the picture a double-click must bring up no message at all.
    DoubleClickAt(QPoint(5, 5));
    EXPECT_TRUE(prompter.calls.empty()) << "outside the picture";

    Open(WriteDemo("slot.gs0", kSf2));
    const auto opened = EscapeNextModal();
    DoubleClickAt(PictureCentre());
    EXPECT_TRUE(*opened) << "the unknown values dialog";
    // A located file opens the dialog directly; the single prompter call left is the chooser used
    // by Open.
    EXPECT_EQ(prompter.calls.size(), 1u) << "only the file chooser of the open";
}

TEST_F(MainDialogTest, AddOffsetNeedsAFile)
{
    Start();
    Click(ids::kAddOffset);
    ExpectMessage(u"Must load/search file first"_s, u"Tavrel"_s);
    Open(PathOf("missing.gs0")); // a failed open names no file
    Click(ids::kAddOffset);
    ExpectMessage(u"Must load/search file first"_s, u"Tavrel"_s);
    Open(WriteDemo("slot.gs0", kSf2));
    const auto opened = EscapeNextModal();
    Click(ids::kAddOffset);
    EXPECT_TRUE(*opened) << "the Add an Offset dialog";
}

TEST_F(MainDialogTest, ConfigOpensItsDialog)
{
    Start();
    const auto opened = EscapeNextModal();
    Trigger(ids::kConfig);
    EXPECT_TRUE(*opened);
}

TEST_F(MainDialogTest, AffectAllRepairsTheWholeRosterAndShowsTheCharacter)
{
    std::vector<std::uint8_t> bytes = demo::MakeState(kSf2);
    PutByte(bytes, kSf2, 0, 15, 3);    // hp_now 3 of 24
    PutByte(bytes, kSf2, 4, 17, 1);    // mp_now 1 of 12
    PutByte(bytes, kSf2, 1, 32, 0x80); // cracked item
    PutByte(bytes, kSf2, 2, 48, 120);  // exp
    const std::string path = WriteSave("slot.gs0", bytes);
    Start();
    // Each run reopens the same file, so the single commands and All of the Above both start from
    // identical bytes.
    const auto run = [&](std::vector<int> commands) {
        Open(path);
        for (int command : commands)
            Trigger(command);
        return state.session.image.bytes;
    };
    const std::vector<std::uint8_t> singles =
        run({ids::kHealAll, ids::kFixAllEquipment, ids::kPrepareToLevel});
    EXPECT_EQ(Text(ids::kHpNow), u"24"_s);
    EXPECT_EQ(Text(ids::kExp), u"99"_s);
    // Every record must come out healed (bytes 14 and 15 equal 12 and 13, byte 17 equals 16), with
    // byte 32 cleared and byte 48 at 99.
    for (int i = 0; i < kRosterCount; ++i) {
        const auto record = Record(i);
        EXPECT_EQ(record[14], record[12]);
        EXPECT_EQ(record[15], record[13]);
        EXPECT_EQ(record[17], record[16]);
        EXPECT_EQ(record[32], 0);
        EXPECT_EQ(record[48], 99);
    }
    const std::vector<std::uint8_t> all = run({ids::kAllOfTheAbove});
    EXPECT_EQ(all, singles);
    EXPECT_EQ(Text(ids::kHpNow), u"24"_s);
}

TEST_F(MainDialogTest, AffectAllWithoutRosterChangesNothing)
{
    Start();
    const std::string path = WriteDump("party.dat", kSf2);
    Open(path);
    ASSERT_FALSE(state.session.roster.Located());
    // Without a located roster, none of the four commands may change the image.
    for (int command :
         {ids::kHealAll, ids::kPrepareToLevel, ids::kFixAllEquipment, ids::kAllOfTheAbove})
        Trigger(command);
    EXPECT_EQ(state.session.image.bytes, ReadFile(path));
}

TEST_F(MainDialogTest, RecentSubmenuFollowsTheOpenedFiles)
{
    const std::string a = WriteDemo("a.gs0", kSf2);
    // The "&" in this name must show literally in the menu.
    const std::string b = WriteDemo("b&c.gs0", kSf2);
    Start();
    EXPECT_TRUE(RecentItems().empty()) << "the placeholder is gone";
    Open(a);
    Open(b);
    EXPECT_EQ(RecentItems(),
              (std::vector<QString>{QString::fromStdString(b), QString::fromStdString(a)}));
    // Entry 1 is the older file. Opening it moves it to the front, and when its file is gone the
    // entry is reported and dropped.
    Trigger(kFirstRecentCommand + 1);
    EXPECT_EQ(state.session.image.path, a);
    EXPECT_EQ(RecentItems(),
              (std::vector<QString>{QString::fromStdString(a), QString::fromStdString(b)}));
    QFile::remove(QString::fromStdString(b));
    Trigger(kFirstRecentCommand + 1);
    ExpectMessage(u"Error Opening '%1'"_s.arg(QString::fromStdString(b)), u"Load"_s);
    EXPECT_EQ(RecentItems(), std::vector<QString>{QString::fromStdString(a)});
}

TEST_F(MainDialogTest, StartUpOpensTheMostRecentFileAndShowsEverySelection)
{
    const std::string path = WriteDemo("slot.gs0", kSf2);
    // AUTORECENT makes Start open the first file of the RECENT list.
    WriteSettings("AUTORECENT\r\n\r\nRECENT<\r\n" + path + "\r\n>\r\n");
    Start();
    EXPECT_EQ(state.session.image.path, path);
    EXPECT_EQ(Title(), u"Tavrel - slot.gs0 - Shining Force II"_s);
    EXPECT_EQ(Text(ids::kSearchName), u"BOWIE"_s);
    // Entry 57 can be selected only once the item list was filled, so this checks the order of
    // those steps.
    EXPECT_EQ(Selection(ids::kItemList), 57) << "Short Sword, shown after the lists were filled";
    EXPECT_EQ(Combo(ids::kCaravanList)->count(), 64);
    EXPECT_TRUE(window().menuAction(ids::kSave)->isEnabled());
}

// Lets this process map at most `extra` bytes more than it has mapped now,
// while the object lives, so that a huge allocation fails here whatever the
// machine's memory.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(rlim_t extra)
    {
        // The old limits are kept to restore on destruction. The VmSize line gives the mapped size
        // in KiB.
        getrlimit(RLIMIT_AS, &old_);
        std::ifstream status("/proc/self/status");
        rlim_t mapped_kib = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmSize:"))
                mapped_kib = std::stoull(line.substr(7));
        }
        // The soft limit may not exceed the hard one, so the new soft limit is capped at rlim_max
        // while the hard limit stays.
        const rlimit limit{std::min(mapped_kib * 1024 + extra, old_.rlim_max), old_.rlim_max};
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

private:
    rlimit old_{};
};

// A file too large for the memory, last opened before: the start used to
// abort on it, every time. Now it is refused like a missing file.
TEST_F(MainDialogTest, StartUpWithAFileTooLargeForTheMemoryTellsAndGoesOn)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
    const std::string path = PathOf("huge.gs0");
    QFile huge(QString::fromStdString(path));
    // resize extends the file to 64 GiB without writing its contents.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64{64} << 30));
    huge.close();
    WriteSettings("AUTORECENT\r\n\r\nRECENT<\r\n" + path + "\r\n>\r\n");
    {
        // The limit allows 2 GiB more and is lifted when the block ends, so the checks after Start
        // run without it.
        const AddressSpaceLimit limit(rlim_t{2} << 30);
        Start();
    }
    ExpectMessage(u"Error Opening '%1'"_s.arg(QString::fromStdString(path)), u"Load"_s);
    // The failed file is dropped from the recent list, and a later open still works.
    EXPECT_TRUE(RecentItems().empty());
    EXPECT_FALSE(window().menuAction(ids::kSave)->isEnabled());
    Open(WriteDemo("slot.gs0", kSf2));
    EXPECT_EQ(Text(ids::kName), u"BOWIE"_s);
}

TEST_F(MainDialogTest, AutoSearchFindsTheRosterOfAFileWithoutOffset)
{
    // AUTOSEARCH makes opening a file without an offset run the name search on its own.
    WriteSettings("AUTOSEARCH\r\n\r\n");
    Start();
    Open(WriteDump("party.dat", kSf2));
    EXPECT_EQ(state.session.roster.base, demo::kShiningForce2Roster);
    EXPECT_EQ(Text(ids::kName), u"BOWIE"_s);
}

TEST_F(MainDialogTest, SearchAndContinueFollowTheTypedName)
{
    std::vector<std::uint8_t> bytes = demo::MakeState(kSf2);
    const std::size_t early = 0x3000;
    const std::string name = "SLADE";
    // The name is copied into the bytes at 0x3000, ahead of the roster, so the first match lies
    // before the real party.
    std::copy(name.begin(), name.end(), bytes.begin() + early);
    Start();
    Open(WriteSave("party.dat", bytes));
    Type(ids::kSearchName, u"SLADE"_s);
    Click(ids::kSearch);
    EXPECT_EQ(state.session.roster.base, early);
    Click(ids::kContinue);
    // Continue must move to the next match, which the test expects at roster + 5 * 56. The
    // searched name also becomes the saved default.
    EXPECT_EQ(state.session.roster.base, demo::kShiningForce2Roster + 5 * 56);
    EXPECT_EQ(state.settings.default_name, "SLADE");
}

TEST_F(MainDialogTest, ExitWritesTheSettingsButNeverTheImage)
{
    enum class Way { Menu, Escape, CloseBox };
    for (const Way way : {Way::Menu, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(int(way));
        const std::string path = WriteDemo("slot.gs0", kSf2);
        // Removing the settings file first means its presence afterwards proves that exiting wrote
        // it.
        QFile::remove(QString::fromStdString(PathOf("tavrel.cvn")));
        Start();
        Open(path);
        Type(ids::kLevel, u"42"_s);
        if (way == Way::Menu)
            Trigger(ids::kExit);
        else if (way == Way::Escape)
            QTest::keyClick(&window(), Qt::Key_Escape);
        else
            window().close();
        EXPECT_FALSE(window().isVisible());
        // The typed level must not reach the file, and after exit the roster is unlocated and the
        // image empty.
        EXPECT_EQ(ReadFile(path), demo::MakeState(kSf2));
        const std::vector<std::uint8_t> settings = ReadFile(PathOf("tavrel.cvn"));
        const std::string text(settings.begin(), settings.end());
        EXPECT_NE(text.find("RECENT<\r\n" + path + "\r\n>"), std::string::npos) << text;
        EXPECT_NE(text.find("NAME_EN=BOWIE"), std::string::npos) << text;
        EXPECT_TRUE(QFile::exists(QString::fromStdString(PathOf("offset.cvn"))));
        EXPECT_FALSE(state.session.roster.Located());
        EXPECT_TRUE(state.session.image.bytes.empty());
    }
}

TEST_F(MainDialogTest, EnterWithoutAFocusedButtonDoesNothing)
{
    Start();
    Open(WriteDemo("slot.gs0", kSf2));
    Type(ids::kLevel, u"7"_s);
    prompter.calls.clear();
    // Return in an edit must neither close the window nor prompt; the typed level 7 stays stored
    // in byte 11.
    QTest::keyClick(window().control(ids::kLevel), Qt::Key_Return);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(Record(0)[11], 7);
}

} // namespace

} // namespace tavrel
