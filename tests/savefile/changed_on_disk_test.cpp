// Saving over a file that something else wrote after it was opened: the
// player went back to the emulator and saved there. The editor asks before it
// overwrites that newer state, and another Tavrel process at work on the file
// keeps it waiting. With the real file system.
#include "io/file_lock.h"
#include "savefile/file_commands.h"
#include "savefile/roster.h"
#include "tests/common/file_times.h"
#include "tests/io/faulty_file_system.h"
#include "tests/savefile/file_commands_fixture.h"
#include "tests/support/test_images.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

using Shown = CaptureMessenger::Shown;

std::vector<std::uint8_t> Newer()
{
    std::vector<std::uint8_t> bytes = Sf2Image();
    bytes[kSf2RosterBase + 15] = 77; // BOWIE's HP after another fight
    return bytes;
}

void Overwrite(const std::string &path, const std::vector<std::uint8_t> &bytes,
               std::ios::openmode mode)
{
    std::fstream(path, std::ios::binary | std::ios::in | std::ios::out | mode)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class ChangedOnDiskTest : public FileCommandsFixture
{
protected:
    ChangedOnDiskTest()
    {
        dir.Write("slot.gs0", Sf2Image());
        Open(Path());
        (void)WriteGold(image, roster, 4242);
    }

    std::string Path() const { return dir.File("slot.gs0"); }
    Shown Question() const
    {
        return {std::string("'") + Path() +
                    "' has changed on disk since it was opened. Overwrite it?",
                "Save"};
    }
};

// How the emulator may have saved again: by a new file renamed into place,
// by writing the old one in place, and in place within one tick of a coarse
// clock, which leaves the length and the modification time as they were.
TEST_F(ChangedOnDiskTest, SaveAsksBeforeOverwritingANewerStateAndNoWritesNothing)
{
    struct Case
    {
        const char *what;
        std::function<void(const std::string &)> save_again;
    };
    const Case cases[] = {
        {"replaced by rename",
         [this](const std::string &path) {
             dir.Write("new.tmp", Newer());
             fs::rename(dir.File("new.tmp"), path);
         }},
        {"written in place", [](const std::string &path) { Overwrite(path, Newer(), {}); }},
        {"written in place, time kept",
         [](const std::string &path) {
             KeepingModifiedTime(path, [&] { Overwrite(path, Newer(), {}); });
         }},
        {"grown",
         [](const std::string &path) {
             Overwrite(path, {1, 2, 3}, std::ios::app);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("slot.gs0", Sf2Image());
        Open(Path());
        ASSERT_TRUE(WriteGold(image, roster, 4242));
        c.save_again(Path());
        const std::vector<std::uint8_t> newer = dir.Read("slot.gs0");

        messenger.shown.clear();
        messenger.answer_yes = false;
        Save();
        EXPECT_EQ(messenger.shown, std::vector<Shown>{Question()});
        EXPECT_EQ(dir.Read("slot.gs0"), newer);

        messenger.shown.clear();
        messenger.answer_yes = true;
        Save();
        EXPECT_EQ(messenger.shown, std::vector<Shown>{Question()});
        EXPECT_EQ(dir.Read("slot.gs0"), image.bytes);
        EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});

        // What was just saved is the file's version now.
        messenger.shown.clear();
        Save();
        EXPECT_TRUE(messenger.shown.empty());
    }
}

// The player answers Yes to the question about the emulator's save, but the
// emulator has saved once more while the question was open, in place and
// within one tick of the clock: that newest save is kept, and the editor says so.
TEST_F(ChangedOnDiskTest, ASaveMadeWhileTheQuestionIsOpenIsNeverOverwritten)
{
    Overwrite(Path(), Newer(), {});
    std::vector<std::uint8_t> newest = Newer();
    newest[kSf2RosterBase + 15] = 78;
    messenger.while_asked = [&] {
        KeepingModifiedTime(Path(), [&] { Overwrite(Path(), newest, {}); });
    };
    messenger.answer_yes = true;
    Save();
    EXPECT_EQ(dir.Read("slot.gs0"), newest);
    const std::string refusal = std::string("'").append(Path()).append(
        "' changed on disk while it was being saved; nothing was written");
    EXPECT_EQ(messenger.shown, (std::vector<Shown>{Question(), {refusal, "Save"}}));
    EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
}

TEST_F(ChangedOnDiskTest, AFileNobodyElseWroteSavesWithoutAQuestion)
{
    Save();
    Save();
    ASSERT_TRUE(WriteGold(image, roster, 1));
    Save();
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_EQ(dir.Read("slot.gs0"), image.bytes);
}

// Save As writes the file the user has just chosen: no question, not even
// over the opened file, which then holds what was saved.
TEST_F(ChangedOnDiskTest, SaveAsNeverAsks)
{
    Overwrite(Path(), Newer(), {});
    dir.Write("copy.gs0", Newer());
    host.answers.push_back(FileDialogResult{dir.File("copy.gs0"), "copy.gs0"});
    SaveAs();
    EXPECT_EQ(dir.Read("copy.gs0"), image.bytes);
    host.answers.push_back(FileDialogResult{Path(), "slot.gs0"});
    SaveAs();
    EXPECT_EQ(dir.Read("slot.gs0"), image.bytes);
    Save();
    EXPECT_TRUE(messenger.shown.empty());
}

// The lock of another Tavrel process: held briefly, the save waits for it;
// held past the wait, nothing is written and the user is told.
TEST_F(ChangedOnDiskTest, SaveWaitsForAnotherTavrelProcessAndGivesUpAfterAWhile)
{
    const Shown in_use{
        std::string("'") + Path() + "' is in use by another program; nothing was written", "Save"};
    {
        std::optional<FileLock> held = LockFile(Path(), std::chrono::milliseconds(0));
        ASSERT_TRUE(held && held->Held());
        std::thread release([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            held.reset();
        });
        Save();
        release.join();
        EXPECT_TRUE(messenger.shown.empty());
        EXPECT_EQ(dir.Read("slot.gs0"), image.bytes);
    }
    ASSERT_TRUE(WriteGold(image, roster, 7));
    const std::vector<std::uint8_t> saved = dir.Read("slot.gs0");
    const std::optional<FileLock> held = LockFile(Path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(held && held->Held());
    Save();
    EXPECT_EQ(messenger.shown, std::vector<Shown>{in_use});
    EXPECT_EQ(dir.Read("slot.gs0"), saved);

    messenger.shown.clear();
    FaultyFileSystem busy(FaultyFileSystem::Step::Lock);
    files = &busy;
    host.answers.push_back(FileDialogResult{dir.File("copy.gs0"), "copy.gs0"});
    SaveAs();
    EXPECT_EQ(messenger.shown,
              (std::vector<Shown>{{std::string("'") + dir.File("copy.gs0") +
                                       "' is in use by another program; nothing was written",
                                   "Save"}}));
    EXPECT_FALSE(fs::exists(dir.File("copy.gs0")));
}

// A file read through its lock is the very file locked, even when another
// file has taken its name since: writing the edits back then leaves that
// newer file alone.
TEST_F(ChangedOnDiskTest, AFileReadThroughItsLockIsTheOneLocked)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows' lock keeps no file open to read through";
#endif
    const std::optional<FileLock> lock = LockFile(Path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(lock && lock->Held());
    dir.Write("newer.gs0", Newer());
    fs::rename(dir.File("newer.gs0"), Path());

    SaveImage read;
    ASSERT_TRUE(LoadImage(read, messenger, Path(), DiskFileSystem(), *lock).ok());
    EXPECT_EQ(read.bytes, Sf2Image());
    ASSERT_TRUE(read.on_disk);
    const FileResult written =
        WriteImage(read, messenger, Path(), DiskFileSystem(), read.on_disk->stamp);
    EXPECT_TRUE(written.changed());
    EXPECT_EQ(dir.Read("slot.gs0"), Newer());
}

} // namespace

} // namespace tavrel
