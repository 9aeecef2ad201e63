/*
 * Implements EditorFixture: each test gets a temporary folder set as the program directory with
 * the built-in offsets registered, writes demo states, dumps or settings into it, then calls Start
 * to build and show the main dialog. Open pushes a file chooser answer before it triggers the
 * command, so the prompter has that answer ready when the chooser is asked for. The user actions
 * and readers all go through window(), so they need Start to have run first.
 */
#include "tests/ui/editor_fixture.h"

#include "tests/ui/ui_test_helpers.h"
#include "tools/demo_state.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace tavrel {

EditorFixture::EditorFixture()
{
    state.stream.SetProgramDirectory(dir.path().toStdString());
    RegisterBuiltInOffsets(state.offsets);
}

EditorFixture::~EditorFixture()
{
    // The dialog is destroyed here, before any other member of the fixture.
    dialog.reset();
}

// Bytes joined as bytes: a name need not be UTF-8.
std::string EditorFixture::PathOf(const std::string &name) const
{
    return dir.path().toStdString() + '/' + name;
}

std::string EditorFixture::WriteSave(const std::string &name,
                                     const std::vector<std::uint8_t> &bytes)
{
    const std::string path = PathOf(name);
    // A failed write is recorded as a test failure, but the path is still returned and the test
    // goes on.
    EXPECT_TRUE(demo::WriteState(path, bytes)) << path;
    return path;
}

std::string EditorFixture::WriteDemo(const std::string &name, GameMode game)
{
    return WriteSave(name, demo::MakeState(game));
}

std::string EditorFixture::WriteDump(const std::string &name, GameMode game)
{
    return WriteSave(name, demo::MakeDump(game));
}

void EditorFixture::WriteSettings(const std::string &text)
{
    QFile file(QString::fromStdString(PathOf("tavrel.cvn")));
    // ASSERT in a void function returns from this function only; the rest of the test still runs.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
}

std::vector<std::uint8_t> EditorFixture::ReadFile(const std::string &path) const
{
    QFile file(QString::fromStdString(path));
    // A missing or unreadable file reads as empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void EditorFixture::Start(const std::vector<std::string> &arguments)
{
    // The dialog is created only here, so window() and every helper that uses it depend on Start.
    dialog = std::make_unique<MainDialog>(state, prompter, arguments, dir.path().toStdString());
    dialog->InitMainDialog();
    window().show();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
}

void EditorFixture::Open(const std::string &path)
{
    const QString text = QString::fromStdString(path);
    // file_name is the text after the last slash, so "/tmp/x/slot.gs0" gives "slot.gs0".
    prompter.file_answers.push_back(
        FileChooserResult{.path = text, .file_name = text.section(u'/', -1)});
    Trigger(40006);
}

void EditorFixture::Trigger(int command)
{
    QAction *action = window().menuAction(command);
    ASSERT_NE(action, nullptr) << command;
    action->trigger();
}

void EditorFixture::Type(int id, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(window().control(id));
    ASSERT_NE(edit, nullptr) << id;
    // Focus and selectAll make the typed text replace the whole present text; for empty text, one
    // Backspace deletes the selection.
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void EditorFixture::Pick(int id, int row)
{
    QComboBox *combo = Combo(id);
    ASSERT_NE(combo, nullptr) << id;
    ASSERT_LT(row, combo->count()) << id;
    // The pick goes through the open popup and Return, so the combo sees a user's choice, not a
    // program selection.
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    view->setCurrentIndex(combo->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

void EditorFixture::Click(int id)
{
    auto *button = qobject_cast<QAbstractButton *>(window().control(id));
    ASSERT_NE(button, nullptr) << id;
    if (qobject_cast<QCheckBox *>(button))
        ClickCheckBox(button);
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

QComboBox *EditorFixture::Combo(int id)
{
    return qobject_cast<QComboBox *>(window().control(id));
}

QString EditorFixture::Text(int id)
{
    return window().text(id);
}

int EditorFixture::Selection(int id)
{
    return window().listSelection(id);
}

bool EditorFixture::Checked(int id)
{
    return window().isChecked(id);
}

bool EditorFixture::Enabled(int id)
{
    // The id must name a control, since control() returns null for an unknown one.
    return window().control(id)->isEnabled();
}

std::span<std::uint8_t> EditorFixture::Record(int index)
{
    const auto record =
        RecordSpan(state.session.image, state.session.roster, state.session.game, index);
    // Without a located roster the failure is recorded and an empty span is returned.
    EXPECT_TRUE(record.has_value()) << "no roster located";
    return record.value_or(std::span<std::uint8_t>());
}

std::uint8_t EditorFixture::Byte(std::size_t offset) const
{
    // at() throws std::out_of_range for an offset past the end of the image.
    return state.session.image.bytes.at(offset);
}

void PutByte(std::vector<std::uint8_t> &bytes, GameMode game, int record, std::size_t offset,
             std::uint8_t value)
{
    const std::size_t base = demo::RosterOffset(game);
    // The byte index is the roster base plus record times the game's record size plus offset; at()
    // throws if it falls outside bytes.
    bytes.at(base + std::size_t(record) * ProfileFor(game).record_size + offset) = value;
}

} // namespace tavrel
