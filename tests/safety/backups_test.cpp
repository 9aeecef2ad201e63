// The copies kept before a file is first replaced in a run, against the real
// file system: which saves keep one, how many stay, their names, a folder
// that takes none, and a process killed while it makes one.
#include "savefile/backup_file_system.h"
#include "savefile/backups.h"
#include "savefile/save_image.h"

#include "io/real_file_system.h"
#include "tests/common/temp_dir.h"
#include "tests/savefile/capture_messenger.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tavrel {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Content(std::uint8_t mark)
{
    return Bytes(4096, mark);
}

class BackupsTest : public ::testing::Test
{
protected:
    std::string Folder() const { return dir.File("backups"); }

    // One run of the program: a file system of its own, so that it keeps a
    // copy of each file before its first save, at the time `now`.
    struct Run
    {
        Run(BackupsTest &test, int keep, std::time_t now)
            : files(DiskFileSystem(), test.messenger, test.Folder(), keep,
                    BackupFileSystem::Flush::EachCopy, [now] { return now; })
        {
        }
        BackupFileSystem files;
    };

    // Saves bytes over the file at path, through the run.
    void Save(Run &run, const std::string &path, const Bytes &bytes)
    {
        ASSERT_TRUE(WriteImage(LoadedImage(bytes, path), messenger, path, run.files).ok());
    }

    std::vector<Backup> Copies(const std::string &path)
    {
        return ListBackups(DiskFileSystem(), Folder(), path).value_or(std::vector<Backup>());
    }

    // The content of each copy, newest first.
    std::vector<Bytes> CopyContents(const std::string &path)
    {
        std::vector<Bytes> contents;
        for (const Backup &copy : Copies(path)) {
            Bytes bytes;
            EXPECT_TRUE(ReadWholeFile(DiskFileSystem(), copy.path, bytes).ok());
            contents.push_back(bytes);
        }
        return contents;
    }

    TempDir dir;
    CaptureMessenger messenger;
    const std::time_t kNoon = 1'800'000'000;
};

TEST_F(BackupsTest, OnlyTheFirstSaveOfAFileInARunKeepsACopy)
{
    const std::string slot = dir.File("slot.gs0");
    dir.Write("slot.gs0", Content(1));
    Run first(*this, 10, kNoon);
    Save(first, slot, Content(2));
    Save(first, slot, Content(3));
    EXPECT_EQ(CopyContents(slot), std::vector<Bytes>{Content(1)});

    Run second(*this, 10, kNoon + 60);
    Save(second, slot, Content(4));
    EXPECT_EQ(CopyContents(slot), (std::vector<Bytes>{Content(3), Content(1)}));
    EXPECT_EQ(dir.Read("slot.gs0"), Content(4));
    EXPECT_TRUE(messenger.shown.empty());
}

TEST_F(BackupsTest, ANewFileHasNothingToKeep)
{
    Run run(*this, 10, kNoon);
    Save(run, dir.File("new.gs0"), Content(1));
    EXPECT_TRUE(Copies(dir.File("new.gs0")).empty());
    EXPECT_TRUE(messenger.shown.empty());
}

// The name says which file and when; the listing gives the time back.
TEST_F(BackupsTest, ACopyIsNamedAfterTheFileAndTheTime)
{
    dir.Write("slot.state.auto", Content(1));
    Run run(*this, 10, kNoon);
    Save(run, dir.File("slot.state.auto"), Content(2));
    const std::vector<Backup> copies = Copies(dir.File("slot.state.auto"));
    ASSERT_EQ(copies.size(), 1u);
    const std::string name = std::filesystem::path(copies[0].path).filename().string();
    EXPECT_EQ(name, "slot.state_20270115-080000.auto");
    EXPECT_TRUE(std::filesystem::path(copies[0].path)
                    .parent_path()
                    .filename()
                    .string()
                    .starts_with("slot.state_"));
    EXPECT_EQ(copies[0].made, kNoon);
    EXPECT_EQ(copies[0].size, 4096);
}

TEST_F(BackupsTest, TheNewestCopiesAreKept)
{
    struct Case
    {
        int keep;
        std::size_t left;
    };
    for (const Case c : {Case{10, 10}, Case{3, 3}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.keep);
        TempDir saves;
        const std::string slot = saves.File("slot.gs0");
        saves.Write("slot.gs0", Content(0));
        for (std::uint8_t run = 1; run <= 12; ++run) {
            Run each(*this, c.keep, kNoon + run);
            Save(each, slot, Content(run));
        }
        const std::vector<Bytes> contents = CopyContents(slot);
        ASSERT_EQ(contents.size(), c.left);
        // Newest first: the file as each of the last runs found it.
        for (std::size_t i = 0; i < contents.size(); ++i)
            EXPECT_EQ(contents[i], Content(static_cast<std::uint8_t>(11 - i))) << i;
    }
}

TEST_F(BackupsTest, CopiesOfFilesOfOneNameInTwoFoldersStayApart)
{
    std::filesystem::create_directory(dir.File("a"));
    std::filesystem::create_directory(dir.File("b"));
    const std::string a = dir.File("a/slot.gs0");
    const std::string b = dir.File("b/slot.gs0");
    dir.Write("a/slot.gs0", Content(1));
    dir.Write("b/slot.gs0", Content(2));
    Run run(*this, 10, kNoon);
    Save(run, a, Content(3));
    Save(run, b, Content(4));
    EXPECT_EQ(CopyContents(a), std::vector<Bytes>{Content(1)});
    EXPECT_EQ(CopyContents(b), std::vector<Bytes>{Content(2)});
}

TEST_F(BackupsTest, TwoCopiesInOneSecondKeepBoth)
{
    const std::string slot = dir.File("slot.gs0");
    dir.Write("slot.gs0", Content(1));
    for (std::uint8_t mark = 2; mark <= 4; ++mark) {
        Run run(*this, 10, kNoon);
        Save(run, slot, Content(mark));
    }
    EXPECT_EQ(CopyContents(slot), (std::vector<Bytes>{Content(3), Content(2), Content(1)}));
}

// Through a link the file it points to is kept, under its own name.
TEST_F(BackupsTest, ALinkKeepsACopyOfItsTarget)
{
    dir.Write("slot.gs0", Content(1));
    std::filesystem::create_symlink(dir.File("slot.gs0"), dir.File("link.gs0"));
    Run run(*this, 10, kNoon);
    Save(run, dir.File("link.gs0"), Content(2));
    Save(run, dir.File("slot.gs0"), Content(3));
    EXPECT_EQ(CopyContents(dir.File("slot.gs0")), std::vector<Bytes>{Content(1)});
    EXPECT_EQ(CopyContents(dir.File("link.gs0")), std::vector<Bytes>{Content(1)});
}

// Other files in the folder, a temporary file among them, are no copies.
TEST_F(BackupsTest, OtherFilesInTheFolderAreNotListed)
{
    const std::string slot = dir.File("slot.gs0");
    dir.Write("slot.gs0", Content(1));
    Run run(*this, 10, kNoon);
    Save(run, slot, Content(2));
    const std::string kept = Copies(slot).at(0).path;
    const std::string stem =
        kept.substr(0, kept.size() - std::string("20270115-080000.gs0").size());
    for (const std::string &name : {stem + "2027.gs0", stem + "20270115-080000-x.gs0",
                                    stem + "20270115-080000.gs1", stem + "tavrel-x.tmp"})
        TempDir::WriteAt(name, Content(9));
    EXPECT_EQ(Copies(slot).size(), 1u);
}

// Where no copy can be made the file is still saved, and the user told once
// for the whole run.
TEST_F(BackupsTest, AFolderThatTakesNoCopyStillSavesAndTellsOnce)
{
    dir.Write("blocker", Content(0));
    struct Case
    {
        const char *what;
        std::string folder;
    };
    for (const Case &c : {Case{"a file in the folder's place", dir.File("blocker/backups")},
                          Case{"a path too long", dir.File(std::string(5000, 'x'))}}) {
        SCOPED_TRACE(c.what);
        messenger.shown.clear();
        dir.Write("a.gs0", Content(1));
        dir.Write("b.gs0", Content(1));
        BackupFileSystem files(DiskFileSystem(), messenger, c.folder, 10);
        for (const char *name : {"a.gs0", "b.gs0"})
            ASSERT_TRUE(WriteImage(LoadedImage(Content(2), dir.File(name)), messenger,
                                   dir.File(name), files)
                            .ok());
        EXPECT_EQ(dir.Read("a.gs0"), Content(2));
        EXPECT_EQ(dir.Read("b.gs0"), Content(2));
        ASSERT_EQ(messenger.shown.size(), 1u);
        EXPECT_TRUE(messenger.shown[0].text.starts_with("No backup of '" + dir.File("a.gs0") +
                                                        "' could be kept in "))
            << messenger.shown[0].text;
    }
}

// The copy is of the file on disk right before the replace, and the check
// that it is still the file loaded is the same as without copies.
TEST_F(BackupsTest, AFileChangedSinceItWasLoadedIsKeptAndNotOverwritten)
{
    const std::string slot = dir.File("slot.gs0");
    dir.Write("slot.gs0", Content(1));
    SaveImage image;
    ASSERT_TRUE(LoadImage(image, messenger, slot).ok());
    dir.Write("slot.gs0", Content(5)); // an emulator saved meanwhile
    Run run(*this, 10, kNoon);
    EXPECT_TRUE(WriteImage(image, messenger, slot, run.files, image.on_disk).changed());
    EXPECT_EQ(dir.Read("slot.gs0"), Content(5));
    EXPECT_EQ(CopyContents(slot), std::vector<Bytes>{Content(5)});
}

// The steps of making a copy at which a test kills the process.
enum class Step { MakeFolder, CreateTemp, Write, Rename, Remove };

// The real file system, the process killed when it reaches the step in the
// backup folder.
class KilledAt : public RealFileSystem
{
public:
    KilledAt(Step step, std::string folder)
        : step_(step)
        , folder_(std::move(folder))
    {
    }

    bool MakeFolder(const std::string &path) override
    {
        Reach(Step::MakeFolder);
        return RealFileSystem::MakeFolder(path);
    }
    std::FILE *CreateTemp(const ReplaceTarget &target, std::string &temp_path) override
    {
        if (target.path.starts_with(folder_))
            Reach(Step::CreateTemp);
        std::FILE *file = RealFileSystem::CreateTemp(target, temp_path);
        copying_ = target.path.starts_with(folder_) ? file : nullptr;
        return file;
    }
    bool Write(std::FILE *file, std::span<const std::uint8_t> data) override
    {
        if (file == copying_ && step_ == Step::Write) {
            RealFileSystem::Write(file, data.first(data.size() / 2));
            Reach(Step::Write);
        }
        return RealFileSystem::Write(file, data);
    }
    FileResult Rename(const std::string &from, const std::string &to,
                      const std::optional<FileVersion> &expected) override
    {
        if (to.starts_with(folder_))
            Reach(Step::Rename);
        return RealFileSystem::Rename(from, to, expected);
    }
    void Remove(const std::string &path) override
    {
        if (path.starts_with(folder_))
            Reach(Step::Remove);
        RealFileSystem::Remove(path);
    }

private:
    void Reach(Step step) const
    {
        if (step == step_)
            raise(SIGKILL);
    }

    Step step_;
    std::string folder_;
    std::FILE *copying_ = nullptr;
};

// A kill at any step of making a copy leaves the file as it was, and every
// copy listed whole.
TEST_F(BackupsTest, AKillWhileACopyIsMadeLeavesTheFileIntact)
{
    const std::string slot = dir.File("slot.gs0");
    const Bytes old_bytes(200'000, 7);
    dir.Write("slot.gs0", old_bytes);
    Run earlier(*this, 10, kNoon - 100);
    Save(earlier, slot, Content(2));
    for (Step step :
         {Step::MakeFolder, Step::CreateTemp, Step::Write, Step::Rename, Step::Remove}) {
        SCOPED_TRACE(static_cast<int>(step));
        dir.Write("slot.gs0", old_bytes);
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            KilledAt disk(step, Folder());
            CaptureMessenger quiet;
            BackupFileSystem files(disk, quiet, Folder(), 1, BackupFileSystem::Flush::EachCopy,
                                   [this] { return kNoon; });
            (void)WriteImage(LoadedImage(Content(2), slot), quiet, slot, files);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(dir.Read("slot.gs0"), old_bytes);
        for (const Bytes &copy : CopyContents(slot))
            EXPECT_EQ(copy, old_bytes);
    }
    // Killed while the older copy was being removed: the new one is whole.
    EXPECT_FALSE(Copies(slot).empty());
}

} // namespace

} // namespace tavrel
