// What the secondary dialogs change reaches the settings files at exit, and
// comes back at the next start.

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "settings/settings_files.h"
#include "tests/ui/editor_fixture.h"
#include "tests/ui/ui_test_helpers.h"
#include "ui/config_dialog.h"
#include "ui/editor_state.h"
#include "ui/recent_submenu.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

// The offsets file as written with no user entries: a header, then an empty TYPE_OFF block, with
// CRLF line endings. The first test shows that the built-in offsets registered by the fixture are
// not written.
constexpr std::string_view kEmptyOffsets = "* Tavrel file types and hex offsets\r\n"
                                           "\r\n"
                                           "TYPE_OFF<\r\n"
                                           ">\r\n"
                                           "\r\n";

// Gives an empty string when the file cannot be opened, so a missing file reads like an empty one.
// Tests that must tell them apart check QFile::exists first.
std::string ReadText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// A program directory of its own, read and written by the settings
// functions the way start-up and exit use them, with the Configuration
// dialog on the main window's Recent submenu in between.
class SettingsPersistenceTest : public ::testing::Test
{
protected:
    // Runs before each test: it points the settings stream at the private directory and registers
    // the built-in offsets, as start-up does.
    SettingsPersistenceTest()
    {
        state.stream.SetProgramDirectory(dir.path().toStdString());
        RegisterBuiltInOffsets(state.offsets);
        main.removeMenuItem(40026);
    }

    QString PathOf(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    std::string Read(const char *name) const { return ReadText(PathOf(name)); }

    // An ASSERT failing in a void helper ends only this function, not the calling test.
    void Write(const char *name, std::string_view text)
    {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }

    // Resets the flags and the recent list first, so after loading they reflect only what the
    // files hold. Then it fills the Recent submenu from the loaded list.
    void Start()
    {
        state.settings.flags = 0;
        state.settings.recent = RecentList{};
        LoadSettings(state.stream, state.settings, state.session.game, state.offsets);
        BuildRecentMenu(state.settings.recent, recentMenu);
    }

    // Writes both files from the current state. The expected texts show each entry followed by a
    // blank line.
    void Exit() { SaveSettings(state.stream, state.settings, state.session.game, state.offsets); }

    // Clicks these controls of the Configuration dialog, then closes it.
    void Configure(std::initializer_list<int> clicks)
    {
        // The dialog gets the main window, the state and the Recent submenu, so its controls can
        // change all three. It is destroyed when this function returns.
        ConfigDialog config(&main, state, recentMenu);
        config.window().show();
        for (int id : clicks) {
            QWidget *control = config.window().control(id);
            // Each id must name either a check box or a push button. Check boxes are clicked on
            // their indicator.
            if (auto *box = qobject_cast<QCheckBox *>(control))
                ClickCheckBox(box);
            else
                QTest::mouseClick(qobject_cast<QPushButton *>(control), Qt::LeftButton);
        }
        // Escape closes the dialog, and the tests show that changes made by the clicks before it
        // are kept.
        QTest::keyClick(&config.window(), Qt::Key_Escape);
    }

    QTemporaryDir dir;
    EditorState state;
    // Built from the main dialog template. The Recent submenu attaches to it, and the tests reach
    // that submenu at menu path {0, 7}.
    DialogWindow main{*FindDialogTemplate(kMainDialogTemplate)};
    RecentSubmenu recentMenu{main};
};

TEST_F(SettingsPersistenceTest, FirstRunCreatesBothFilesAndWritesBowie)
{
    Start();
    // Start alone creates both files in an empty directory. The settings file stays empty until
    // Exit writes it.
    EXPECT_TRUE(QFile::exists(PathOf("tavrel.cvn")));
    EXPECT_TRUE(QFile::exists(PathOf("offset.cvn")));
    EXPECT_EQ(Read("tavrel.cvn"), "");
    // With no name in the files, the default name is used and no flag is set.
    EXPECT_EQ(state.settings.default_name, "BOWIE");
    EXPECT_EQ(state.settings.flags, 0u);
    EXPECT_TRUE(main.subMenu({0, 7})->actions().isEmpty());
    Exit();
    EXPECT_EQ(Read("tavrel.cvn"), "* Tavrel Corvane data\r\n\r\nNAME_EN=BOWIE\r\n\r\n");
    EXPECT_EQ(Read("offset.cvn"), kEmptyOffsets);
}

TEST_F(SettingsPersistenceTest, ClearRecentListLeavesNoRecentListAtExit)
{
    // A file with no header line and no blank lines is still read.
    Write("tavrel.cvn", "RECENT<\r\n/saves/a.gs0\r\n/saves/b.gs1\r\n>\r\nNAME_EN=SARAH\r\n");
    Start();
    ASSERT_EQ(main.subMenu({0, 7})->actions().size(), 2);
    Configure({ids::kClearRecent});
    // The button empties the submenu at once, and Exit then writes no RECENT block at all, not
    // even an empty one.
    EXPECT_TRUE(main.subMenu({0, 7})->actions().isEmpty());
    Exit();
    EXPECT_EQ(Read("tavrel.cvn"), "* Tavrel Corvane data\r\n\r\nNAME_EN=SARAH\r\n\r\n");
}

TEST_F(SettingsPersistenceTest, SwitchCheckWritesStartSfOnlyInShiningForce)
{
    // Each pass deletes the settings file and resets the game mode, so one pass never reads what
    // the other wrote.
    for (const GameMode game : {GameMode::ShiningForce2, GameMode::ShiningForce}) {
        SCOPED_TRACE(int(game));
        QFile::remove(PathOf("tavrel.cvn"));
        state.session.game = GameMode::ShiningForce2;
        Start();
        Configure({ids::kSwitchCheckBox});
        // The mode changes only after the dialog has closed, so the mode at exit decides whether
        // STARTSF is written.
        state.session.game = game;
        Exit();
        const std::string startSf = game == GameMode::ShiningForce ? "STARTSF\r\n\r\n" : "";
        EXPECT_EQ(Read("tavrel.cvn"), "* Tavrel Corvane data\r\n\r\nNAME_EN=BOWIE\r\n\r\n"
                                      "SWITCHCHECK\r\n\r\n" +
                                          startSf);
    }
}

TEST_F(SettingsPersistenceTest, NoConfirmSurvivesTheDialog)
{
    Write("tavrel.cvn", "NOCONFIRM\r\nAUTOSEARCH\r\nNAME_EN=BOWIE\r\n");
    Start();
    // The clicks turn AUTOSEARCH off and AUTORECENT on and then off again. NOCONFIRM, which no
    // click touches, is written back unchanged.
    Configure({ids::kAutoSearchBox, ids::kAutoRecentBox, ids::kAutoRecentBox});
    Exit();
    EXPECT_EQ(Read("tavrel.cvn"), "* Tavrel Corvane data\r\n\r\nNOCONFIRM\r\n\r\n"
                                  "NAME_EN=BOWIE\r\n\r\n");
}

// The whole program: start, open three files, record the last one's offset,
// tick AUTORECENT, exit; then start again.
class ProgramRunTest : public EditorFixture
{
protected:
    // What a new process starts with.
    void Restart()
    {
        // Puts the dialog, game mode, settings and offsets back to what a new process has, so
        // Start loads everything from the files alone.
        dialog.reset();
        state.session.game = GameMode::ShiningForce2;
        state.settings = Settings{};
        state.offsets.clear();
        RegisterBuiltInOffsets(state.offsets);
        Start();
    }

    // Clicks "Add Offset" and hands the dialog to act.
    void WithAddOffsetDialog(const std::function<void(DialogWindow &)> &act)
    {
        // The watcher is armed before the click, because a modal dialog's exec() would not return
        // in time to arm it afterwards.
        const auto ran =
            WhenModalOpens([&](QWidget *modal) { act(*static_cast<DialogWindow *>(modal)); });
        Click(1224);
        // Fails if no modal window appeared before the timeout.
        EXPECT_TRUE(*ran);
    }
};

TEST_F(ProgramRunTest, OffsetsAndOptionsComeBackAtTheNextStart)
{
    const std::string a = WriteDemo("a.gs0", GameMode::ShiningForce2);
    const std::string b = WriteDemo("b.gs1", GameMode::ShiningForce2);
    const std::string c = WriteDump("c.zs3", GameMode::ShiningForce2);
    Start();
    Open(a);
    Open(b);
    Open(c);
    // No offset is known yet for this file type, so opening it leaves the roster unlocated.
    EXPECT_FALSE(state.session.roster.Located());
    Click(1222); // search for "BOWIE"
    ASSERT_EQ(state.session.roster.base, 0x10C78u);

    WithAddOffsetDialog([](DialogWindow &offsets) {
        // The dialog is prefilled with the open file's extension and the located base in hex,
        // 0x10C78 shown as 10C78.
        EXPECT_EQ(offsets.text(1275), u"zs3"_s);
        EXPECT_EQ(offsets.text(1276), u"10C78"_s);
        QTest::mouseClick(qobject_cast<QPushButton *>(offsets.control(3)), Qt::LeftButton);
    });
    const auto configured = WhenModalOpens([](QWidget *modal) {
        auto *config = static_cast<DialogWindow *>(modal);
        ClickCheckBox(qobject_cast<QCheckBox *>(config->control(ids::kAutoRecentBox)));
        QTest::mouseClick(qobject_cast<QPushButton *>(config->control(1052)), Qt::LeftButton);
    });
    Trigger(40023);
    EXPECT_TRUE(*configured);
    Trigger(2);

    const QString folder = dir.path();
    // Recent paths are listed newest first: c, opened last, comes before b and a.
    EXPECT_EQ(ReadText(folder + u"/tavrel.cvn"_s), "* Tavrel Corvane data\r\n"
                                                   "\r\n"
                                                   "AUTORECENT\r\n"
                                                   "\r\n"
                                                   "RECENT<\r\n" +
                                                       c + "\r\n" + b + "\r\n" + a +
                                                       "\r\n"
                                                       ">\r\n"
                                                       "\r\n"
                                                       "NAME_EN=BOWIE\r\n"
                                                       "\r\n");
    // The new entry is written as extension, hex base and a trailing 0. The built-in offsets are
    // not written.
    EXPECT_EQ(ReadText(folder + u"/offset.cvn"_s), "* Tavrel file types and hex offsets\r\n"
                                                   "\r\n"
                                                   "TYPE_OFF<\r\n"
                                                   "zs3 10C78 0\r\n"
                                                   ">\r\n"
                                                   "\r\n");

    // With AUTORECENT set, the restart reopens c, the newest recent file.
    Restart();
    EXPECT_EQ(state.session.image.path, c);
    EXPECT_EQ(state.session.roster.base, 0x10C78u); // from the new entry, with no search
    EXPECT_EQ(state.settings.flags, AUTORECENT);
    std::vector<QString> lines;
    WithAddOffsetDialog([&lines](DialogWindow &offsets) {
        auto *list = qobject_cast<QListWidget *>(offsets.control(ids::kOffsetList));
        for (int row = 0; row < list->count(); ++row)
            lines.push_back(list->item(row)->text());
        QTest::keyClick(&offsets, Qt::Key_Escape);
    });
    // Six rows: five built-in offsets, then the saved entry as the last row.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], u"zs3 at 10C78  for Shining Force II "_s);
    EXPECT_EQ(state.offsets.size(), 6u);
}

} // namespace

} // namespace tavrel
