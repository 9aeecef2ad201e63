// File > Restore Backup… and the copies Save keeps, in the real window.
#include "io/real_file_system.h"
#include "resources/control_ids.h"
#include "savefile/backups.h"
#include "tests/common/scoped_env.h"
#include "tests/ui/editor_fixture.h"
#include "tools/demo_state.h"

#include <QDir>

#include <QAction>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrel {

namespace {

using namespace Qt::StringLiterals;
using Kind = RecordingPrompter::Kind;

// Each test gets its own temporary data folder through XDG_DATA_HOME, so the copies the editor
// keeps land where ListBackups is pointed.
class RestoreBackupUiTest : public EditorFixture
{
protected:
    std::string BackupFolderPath() const
    {
        // This is the folder the editor's messages are expected to quote, so the tests compare the
        // prompts against this same string.
        return data.filePath(u"tavrel/backups"_s).toStdString();
    }
    std::vector<Backup> Copies(const std::string &path) const
    {
        // When ListBackups yields no value, an empty list stands in, so size checks fail with a
        // count rather than an exception.
        return ListBackups(DiskFileSystem(), BackupFolderPath(), path)
            .value_or(std::vector<Backup>());
    }
    std::vector<RecordingPrompter::Call> CallsOf(Kind kind) const
    {
        // Keeps the recorded order, so index 0 is the earliest call of that kind.
        std::vector<RecordingPrompter::Call> found;
        for (const RecordingPrompter::Call &call : prompter.calls) {
            if (call.kind == kind)
                found.push_back(call);
        }
        return found;
    }

    QTemporaryDir data;
    // Members are built in declaration order, so data already exists when its path is read here.
    ScopedEnv data_home{"XDG_DATA_HOME", data.path().toStdString()};
};

TEST_F(RestoreBackupUiTest, IsOfferedOnceAFileIsOpen)
{
    Start();
    // The command stays disabled until a file is open.
    EXPECT_FALSE(window().menuAction(ids::kRestoreBackup)->isEnabled());
    Open(WriteDemo("slot.gs0", GameMode::ShiningForce2));
    EXPECT_TRUE(window().menuAction(ids::kRestoreBackup)->isEnabled());
}

// The first Save keeps the file as it was; the copy chosen comes back as
// unsaved edits of the open file, which Save then writes over it.
TEST_F(RestoreBackupUiTest, TheCopyChosenComesBackAsEditsOfTheOpenFile)
{
    Start();
    const std::string path = WriteDemo("slot.gs0", GameMode::ShiningForce2);
    const std::vector<std::uint8_t> original = ReadFile(path);
    Open(path);
    const QString hp = Text(ids::kHpMax);
    Type(ids::kHpMax, u"99"_s);
    Trigger(ids::kSave);
    // A second edit and Save, to show that it adds no further copy.
    Type(ids::kHpMax, u"98"_s);
    Trigger(ids::kSave);
    const std::vector<std::uint8_t> saved = ReadFile(path);
    ASSERT_NE(saved, original);
    const std::vector<Backup> copies = Copies(path);
    ASSERT_EQ(copies.size(), 1u) << "only the first save keeps a copy";

    // Picks row 0, the newest copy and here the only one.
    prompter.item_answers.push_back(0);
    Trigger(ids::kRestoreBackup);
    const auto chosen = CallsOf(Kind::ChooseItem);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].caption, u"Restore Backup"_s);
    EXPECT_EQ(chosen[0].text,
              u"Backups of '%1', newest first:"_s.arg(QString::fromStdString(path)));
    EXPECT_EQ(chosen[0].items, QStringList{QString::fromStdString(BackupSummary(copies[0]))});
    // The image holds the copy's bytes, which are the file as first opened. The path stays the
    // open file's, so a later Save writes to it.
    EXPECT_EQ(state.session.image.bytes, original);
    EXPECT_EQ(state.session.image.path, path);
    EXPECT_TRUE(state.session.roster.Located());
    // The field shows its value from before both edits, so the view was refilled from the restored
    // image.
    EXPECT_EQ(Text(ids::kHpMax), hp);
    EXPECT_EQ(ReadFile(path), saved) << "nothing is written before Save";

    // The copy is one step: Undo gives back what was saved, Redo the copy.
    QAction *undo = window().menuAction(ids::kUndo);
    EXPECT_EQ(undo->text(), u"&Undo Restore backup"_s);
    // Revert is offered while the image differs from the file on disk; after Undo they match again
    // and it is disabled.
    EXPECT_TRUE(window().menuAction(ids::kRevert)->isEnabled());
    Trigger(ids::kUndo);
    EXPECT_EQ(state.session.image.bytes, saved);
    EXPECT_FALSE(window().menuAction(ids::kRevert)->isEnabled());
    Trigger(ids::kRedo);
    EXPECT_EQ(state.session.image.bytes, original);

    // The file is still the one the editor saved: no question about changes on disk.
    Trigger(ids::kSave);
    EXPECT_TRUE(CallsOf(Kind::YesNo).empty());
    EXPECT_EQ(ReadFile(path), original);
    // This checks every call of the whole test, so the restore itself showed no message either.
    EXPECT_TRUE(CallsOf(Kind::Message).empty());
}

TEST_F(RestoreBackupUiTest, CancelOrNoCopyLeavesTheImage)
{
    Start();
    const std::string path = WriteDemo("slot.gs0", GameMode::ShiningForce2);
    Open(path);
    Type(ids::kHpMax, u"99"_s);
    const std::vector<std::uint8_t> edited = state.session.image.bytes;
    // Nothing has been saved yet, so no copy exists and the command only shows a message.
    Trigger(ids::kRestoreBackup);
    const auto told = CallsOf(Kind::Message);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text,
              u"No backups of '%1' in '%2'"_s.arg(QString::fromStdString(path),
                                                  QString::fromStdString(BackupFolderPath())));
    EXPECT_EQ(told[0].caption, u"Restore Backup"_s);

    // This Save keeps the first copy, so the next Restore shows the chooser. With an empty item
    // queue, the chooser answers as cancelled.
    Trigger(ids::kSave);
    Trigger(ids::kRestoreBackup); // the chooser is cancelled
    EXPECT_EQ(CallsOf(Kind::ChooseItem).size(), 1u);
    // Neither the message nor the cancelled chooser touches the image: it still holds the unsaved
    // edit.
    EXPECT_EQ(state.session.image.bytes, edited);
}

// A data folder that takes no copy: every Save still writes, and the user is
// told once.
TEST_F(RestoreBackupUiTest, SavingWithoutACopyIsToldOnce)
{
    // A plain file stands where the editor's data folder should be, so the backups folder under it
    // cannot be created.
    QFile blocker(data.filePath(u"tavrel"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Start();
    const std::string path = WriteDemo("slot.gs0", GameMode::ShiningForce2);
    Open(path);
    Type(ids::kHpMax, u"99"_s);
    Trigger(ids::kSave);
    Type(ids::kHpMax, u"98"_s);
    Trigger(ids::kSave);
    // Both saves still wrote the file even though no copy could be kept.
    EXPECT_EQ(ReadFile(path), state.session.image.bytes);
    const auto told = CallsOf(Kind::Message);
    // Two saves, one message: the failure is reported only the first time.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].text.startsWith(
        u"No backup of '%1' could be kept in '"_s.arg(QString::fromStdString(path))))
        << told[0].text.toStdString();
    EXPECT_TRUE(told[0].text.endsWith(u"; it is saved without one"_s));
}

} // namespace

} // namespace tavrel
