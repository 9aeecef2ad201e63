// Bad input as the user meets it in the main window: paths that cannot be
// opened, by every way a file is opened; texts longer than any the user can
// type; offset patterns the offsets file cannot hold. The user must see one
// clear message or none, and the disk must change only by a save.
#include "resources/control_ids.h"
#include "tests/ui/editor_fixture.h"
#include "tests/ui/ui_test_helpers.h"
#include "tools/demo_state.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;

constexpr GameMode kSf2 = GameMode::ShiningForce2;

// The Add an Offset dialog's controls.

// Paths are bytes; the user sees them as UTF-8, an undecodable byte as U+FFFD.
QString Shown(const std::string &path)
{
    return QString::fromUtf8(path);
}

QString ShownBaseName(const std::string &path)
{
    return Shown(path.substr(path.rfind('/') + 1));
}

struct Message
{
    QString text, caption;
    bool operator==(const Message &) const = default;
};

void PrintTo(const Message &message, std::ostream *out)
{
    *out << '"' << message.text.left(120).toStdString() << "\" under \""
         << message.caption.toStdString() << '"';
}

class BadInputUiTest : public EditorFixture
{
protected:
    // The program run again over the same folder, with the state a new process has.
    void Restart()
    {
        dialog.reset();
        state.session.game = kSf2;
        state.session.image = SaveImage{};
        state.session.roster.Clear();
        state.offsets.clear();
        RegisterBuiltInOffsets(state.offsets);
        state.settings = Settings{};
        state.dialogs = FileDialogMemory{};
        Start();
    }

    std::vector<Message> Messages() const
    {
        std::vector<Message> shown;
        for (const RecordingPrompter::Call &call : prompter.calls) {
            if (call.kind == RecordingPrompter::Kind::Message)
                shown.push_back({call.text, call.caption});
        }
        return shown;
    }

    std::vector<QString> RecentItems()
    {
        std::vector<QString> texts;
        for (const QAction *action : window().subMenu({0, 7})->actions())
            texts.push_back(action->text());
        return texts;
    }

    bool SaveCommandsEnabled()
    {
        const bool save = window().menuAction(ids::kSave)->isEnabled();
        EXPECT_EQ(window().menuAction(ids::kSaveAs)->isEnabled(), save);
        return save;
    }

    QString Title() { return window().windowTitle(); }

    // A path of exactly length characters whose folders exist, none of them
    // longer than a file system allows for one name.
    std::string NestedPath(std::size_t length, const std::string &ending)
    {
        std::string path = PathOf("");
        while (path.size() + 101 + ending.size() < length) {
            path += std::string(100, 'd') + '/';
            EXPECT_TRUE(QDir().mkpath(Shown(path)));
        }
        return path + std::string(length - path.size() - ending.size(), 'f') + ending;
    }

    std::vector<std::string> SettingsLines() const
    {
        const std::vector<std::uint8_t> bytes = ReadFile(PathOf("tavrel.cvn"));
        const std::string text(bytes.begin(), bytes.end());
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find("\r\n", at), text.size());
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
};

// --- Paths that cannot be opened ---

enum class Route { Open, Recent, Drop, CommandLine };
enum class Bad { Missing, Folder, Long600, Long9000, HighBytes, NotUtf8 };

struct BadPathCase
{
    Route route;
    Bad bad;
    bool opened_before; // a good file was open when the bad path came
};

void PrintTo(const BadPathCase &c, std::ostream *out)
{
    constexpr const char *kRoutes[] = {"Open", "Recent", "Drop", "CommandLine"};
    constexpr const char *kBad[] = {"Missing",  "Folder",    "Long600",
                                    "Long9000", "HighBytes", "NotUtf8"};
    *out << kRoutes[int(c.route)] << kBad[int(c.bad)]
         << (c.opened_before ? "AfterAGoodOpen" : "First");
}

std::string CaseName(const ::testing::TestParamInfo<BadPathCase> &info)
{
    std::ostringstream name;
    PrintTo(info.param, &name);
    return name.str();
}

class BadPathTest : public BadInputUiTest, public ::testing::WithParamInterface<BadPathCase>
{
protected:
    // Every path ends in "gme", so that the command line opens it too.
    std::string MakeBadPath(Bad bad)
    {
        switch (bad) {
        case Bad::Missing:
            return PathOf("missing.gme");
        case Bad::Folder:
            EXPECT_TRUE(QDir(dir.path()).mkdir(u"folder.gme"_s));
            return PathOf("folder.gme");
        case Bad::Long600:
            return NestedPath(600, ".gme");
        case Bad::Long9000:
            return PathOf(std::string(9000 - PathOf("").size() - 4, 'x') + ".gme");
        case Bad::HighBytes: // é ÿ U+0080 €
            return PathOf("s\xC3\xA9\xC3\xBF\xC2\x80\xE2\x82\xAC.gme");
        case Bad::NotUtf8:
            return PathOf("\x80\x9F\xA0\xFF.gme");
        }
        return {};
    }

    // A Save As to the path puts it on the Recent menu whether or not the
    // write succeeded; the file it may have written is then taken away.
    void PutOnRecentMenu(const std::string &path)
    {
        prompter.file_answers.push_back(
            FileChooserResult{.path = Shown(path), .file_name = ShownBaseName(path)});
        Trigger(ids::kSaveAs);
        if (QFileInfo(Shown(path)).isFile()) {
            EXPECT_TRUE(QFile::remove(Shown(path)));
        }
        ASSERT_FALSE(RecentItems().empty());
        EXPECT_EQ(RecentItems().front(), Shown(path));
    }

    void Drop(const std::string &path)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(Shown(path))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&window(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&window(), &drop);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Messages().empty(); }, 2000));
    }
};

TEST_P(BadPathTest, IsReportedWholeAndChangesNothing)
{
    const BadPathCase &c = GetParam();
    const std::string good = WriteDump("good.gme", kSf2);
    const std::string bad = MakeBadPath(c.bad);
    if (c.route == Route::CommandLine) {
        Start(c.opened_before ? std::vector{good, bad} : std::vector{bad});
    } else {
        Start();
        if (c.opened_before)
            Open(good);
        if (c.route == Route::Recent)
            PutOnRecentMenu(bad);
        prompter.calls.clear();
        if (c.route == Route::Open)
            Open(bad);
        else if (c.route == Route::Recent)
            Trigger(kFirstRecentCommand);
        else
            Drop(bad);
    }

    EXPECT_EQ(Messages(),
              (std::vector<Message>{{u"Error Opening '%1'"_s.arg(Shown(bad)), u"Load"_s}}));
    // The file that was open stays current.
    EXPECT_EQ(Title(), u"Tavrel - %1 - Shining Force II"_s.arg(c.opened_before ? ShownBaseName(good)
                                                                               : QString()));
    EXPECT_EQ(RecentItems(), c.opened_before ? std::vector{Shown(good)} : std::vector<QString>{});
    EXPECT_EQ(SaveCommandsEnabled(), c.opened_before);
    EXPECT_FALSE(state.session.roster.Located());

    if (c.opened_before) {
        prompter.calls.clear();
        Trigger(ids::kSave);
        EXPECT_EQ(Messages(), std::vector<Message>{}) << "Save writes the file that was open";
    }
    EXPECT_EQ(ReadFile(good), demo::MakeDump(kSf2));
    const QFileInfo left(Shown(bad));
    if (c.bad == Bad::Folder)
        EXPECT_TRUE(left.isDir() && QDir(left.filePath()).isEmpty());
    else
        EXPECT_FALSE(left.exists());
    EXPECT_TRUE(window().isVisible());
}

std::vector<BadPathCase> BadPathCases()
{
    std::vector<BadPathCase> cases;
    for (Route route : {Route::Open, Route::Recent, Route::Drop, Route::CommandLine}) {
        for (Bad bad : {Bad::Missing, Bad::Folder, Bad::Long600, Bad::Long9000, Bad::HighBytes,
                        Bad::NotUtf8}) {
            // A file chooser or a drop hands over text, which cannot hold
            // bytes that are not UTF-8.
            if (bad == Bad::NotUtf8 && route != Route::CommandLine)
                continue;
            for (bool before : {false, true}) {
                // Only Save As, offered after a good open, puts an unopenable path on the menu.
                if (route != Route::Recent || before)
                    cases.push_back({route, bad, before});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BadInputUi, BadPathTest, ::testing::ValuesIn(BadPathCases()), CaseName);

// --- The Recent menu ---

TEST_F(BadInputUiTest, RecentMenuShowsLongAndNonAsciiPathsWhole)
{
    const std::string raw = WriteDemo("\x80\x9F\xA0\xFF.gs0", kSf2);
    WriteSettings("RECENT<\r\n" + raw + "\r\n>\r\n");
    const std::string utf8 = WriteDemo("sl\xC3\xA9t \xE2\x82\xAC.gs0", kSf2);
    const std::string long_path = NestedPath(600, ".gs0");
    ASSERT_TRUE(demo::WriteState(long_path, demo::MakeState(kSf2)));
    Start();
    Open(long_path);
    Open(utf8);
    EXPECT_EQ(RecentItems(), (std::vector{Shown(utf8), Shown(long_path), Shown(raw)}));
    EXPECT_EQ(RecentItems()[1].size(), 600);

    // The item opens the path's own bytes, not its text as shown.
    Trigger(kFirstRecentCommand + 2);
    EXPECT_EQ(state.session.image.path, raw);
    EXPECT_TRUE(state.session.roster.Located());
    EXPECT_EQ(Title(), u"Tavrel - %1 - Shining Force II"_s.arg(ShownBaseName(raw)));
    EXPECT_TRUE(Messages().empty());
}

// --- Texts longer than the user can type ---

// The settings reader cuts a line after 255 characters; a longer NAME_EN
// line would read back as a second line, here the key that starts Shining Force.
TEST_F(BadInputUiTest, OverlongSearchNameFindsNothingAndComesBackCut)
{
    // The party's first name begins the first: only a search cut short finds it.
    const std::string names[] = {"BOWIE" + std::string(8995, 'x'),
                                 std::string(247, 'n') + "STARTSF"};
    const std::string party = WriteDump("party.dat", kSf2);
    for (const std::string &name : names) {
        SCOPED_TRACE(name.size());
        Restart();
        Open(party);
        window().setBytes(ids::kSearchName, name);
        ASSERT_EQ(Text(ids::kSearchName).size(), qsizetype(name.size()));
        Click(ids::kSearch);
        EXPECT_FALSE(state.session.roster.Located());
        EXPECT_TRUE(Messages().empty());
        Trigger(ids::kExit);

        const std::string kept = name.substr(0, 247);
        const std::vector<std::string> lines = SettingsLines();
        EXPECT_NE(std::ranges::find(lines, "NAME_EN=" + kept), lines.end());
        for (const std::string &line : lines)
            EXPECT_LE(line.size(), 255u);
        Restart();
        EXPECT_EQ(state.session.game, kSf2);
        EXPECT_EQ(Title(), u"Tavrel -  - Shining Force II"_s);
        EXPECT_EQ(window().bytes(ids::kSearchName), kept);
        Trigger(ids::kExit);
        EXPECT_EQ(ReadFile(party), demo::MakeDump(kSf2));
    }
}

// --- Offset patterns ---

TEST_F(BadInputUiTest, AddedPatternsAreKeptAsTypedAndOnlySoundOnesReadBack)
{
    const QString patterns[] = {u""_s, u"abcdefghijkl"_s, u"*s0"_s, u"a>b"_s};
    Start();
    Open(WriteDemo("slot.gs0", kSf2));
    for (const QString &pattern : patterns) {
        SCOPED_TRACE(pattern.toStdString());
        const auto added = WhenModalOpens([&](QWidget *modal) {
            auto *window = static_cast<DialogWindow *>(modal);
            const auto type = [window](int id, const QString &text) {
                auto *edit = qobject_cast<QLineEdit *>(window->control(id));
                edit->setFocus();
                edit->selectAll();
                TypeText(edit, text.isEmpty() ? u"\b"_s : text);
            };
            type(ids::kOffsetExtension, pattern);
            type(ids::kOffsetHex, u"2A0"_s);
            QTest::mouseClick(qobject_cast<QPushButton *>(window->control(ids::kAdd)),
                              Qt::LeftButton);
        });
        Click(ids::kAddOffset);
        ASSERT_TRUE(*added);
        const OffsetEntry &entry = state.offsets.back();
        EXPECT_EQ(entry.pattern, pattern.toStdString());
        EXPECT_EQ(entry.roster_offset, 0x2A0);
        EXPECT_EQ(entry.game, int(kSf2));
        EXPECT_FALSE(entry.hard_coded);
    }
    EXPECT_TRUE(Messages().empty());
    Trigger(ids::kExit);
    // A pattern the offsets file cannot hold is left out, not read back cut or
    // as other entries; a leading space keeps '*' from starting a comment.
    const std::vector<std::uint8_t> offsets = ReadFile(PathOf("offset.cvn"));
    EXPECT_EQ(std::string(offsets.begin(), offsets.end()),
              "* Tavrel file types and hex offsets\r\n\r\nTYPE_OFF<\r\n *s0 2A0 0\r\n>\r\n\r\n");

    Restart();
    std::vector<std::string> user;
    for (const OffsetEntry &entry : state.offsets) {
        if (!entry.hard_coded)
            user.push_back(entry.pattern + ' ' + std::to_string(entry.roster_offset));
    }
    EXPECT_EQ(user, std::vector<std::string>{"*s0 672"});
}

} // namespace

} // namespace tavrel
