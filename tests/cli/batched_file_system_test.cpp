// A batch stacked with a fault-injecting layer, above it or below it: a step
// that fails in either place makes the batched write report the failure,
// leaves the file as it was and leaves no temporary file behind.
#include "cli/batched_file_system.h"
#include "io/real_file_system.h"
#include "io/replace_file.h"
#include "savefile/backup_file_system.h"
#include "savefile/backups.h"
#include "savefile/messenger.h"
#include "tests/common/temp_dir.h"
#include "tests/io/faulty_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tavrel {

namespace {

using Step = FaultyFileSystem::Step;

const std::vector<std::uint8_t> kOld = {1, 2, 3, 4};
const std::vector<std::uint8_t> kNew = {5, 6, 7, 8, 9};

// A write through `files`, which reaches the disk through `batch`, and the
// batch's end; how the one file went.
FileResult WriteAndCommit(FileSystem &files, BatchedFileSystem &batch, const std::string &path)
{
    const FileResult written = ReplaceFile(files, path, kNew);
    if (!written.ok())
        return written;
    std::vector<FileResult> done = batch.Commit();
    EXPECT_EQ(done.size(), 1u);
    return done.empty() ? FileResult::Failed(0) : std::move(done.front());
}

TEST(BatchedFileSystemTest, AStepFailingAboveTheBatchFailsTheWrite)
{
    for (const Step step : {Step::FindTarget, Step::CreateTemp, Step::Write, Step::Sync,
                            Step::TakeOwnership, Step::NameTemp, Step::Close, Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        TempDir dir;
        dir.Write("slot.gs0", kOld);
        RealFileSystem disk(RealFileSystem::Temps::Named);
        BatchedFileSystem batch(disk);
        FaultyFileSystem faulty(batch, step);
        EXPECT_FALSE(WriteAndCommit(faulty, batch, dir.File("slot.gs0")).ok());
        EXPECT_EQ(batch.HeldRenames(), 0u);
        EXPECT_EQ(dir.Read("slot.gs0"), kOld);
        EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
    }
}

// Rename and SyncFileSystems run in Commit only: the write itself is held
// and reports success, the batch's end the failure.
TEST(BatchedFileSystemTest, AStepFailingBelowTheBatchFailsTheWrite)
{
    for (const Step step :
         {Step::CreateTemp, Step::Write, Step::Close, Step::Rename, Step::SyncFileSystems}) {
        SCOPED_TRACE(static_cast<int>(step));
        TempDir dir;
        dir.Write("slot.gs0", kOld);
        RealFileSystem disk(RealFileSystem::Temps::Named);
        FaultyFileSystem faulty(disk, step);
        BatchedFileSystem batch(faulty);
        const FileResult result = WriteAndCommit(batch, batch, dir.File("slot.gs0"));
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.changed());
        EXPECT_EQ(dir.Read("slot.gs0"), kOld);
        EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
    }
}

// With no fault in either layer the same stack writes the file.
TEST(BatchedFileSystemTest, TheStackWritesTheFileWithoutAFault)
{
    TempDir dir;
    dir.Write("slot.gs0", kOld);
    RealFileSystem disk(RealFileSystem::Temps::Named);
    FaultyFileSystem below(disk, Step::None);
    BatchedFileSystem batch(below);
    FaultyFileSystem above(batch, Step::None);
    EXPECT_TRUE(WriteAndCommit(above, batch, dir.File("slot.gs0")).ok());
    EXPECT_EQ(dir.Read("slot.gs0"), kNew);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
}

// The disk, with every flush and rename written down in order.
class FlushLog : public RealFileSystem
{
public:
    using RealFileSystem::RealFileSystem;

    bool Sync(std::FILE *file) override
    {
        steps.push_back("sync");
        return RealFileSystem::Sync(file);
    }
    bool SyncFileSystems(const std::vector<std::string> &folders) override
    {
        std::string step = "flush";
        for (const std::string &folder : folders)
            step += ' ' + folder;
        steps.push_back(step);
        return RealFileSystem::SyncFileSystems(folders);
    }
    FileResult Rename(const std::string &from, const std::string &to,
                      const std::optional<FileVersion> &expected) override
    {
        steps.push_back("rename " + to.substr(to.rfind('/') + 1));
        return RealFileSystem::Rename(from, to, expected);
    }

    std::vector<std::string> steps;
};

class Quiet : public Messenger
{
public:
    void ShowMessage(std::string_view, std::string_view) override {}
    bool AskOkCancel(std::string_view, std::string_view) override { return false; }
    bool AskYesNo(std::string_view, std::string_view) override { return false; }
};

// A batch's copies are flushed with its new files, in the one flush before
// any file is replaced; a single write flushes the copy before its rename.
TEST(BatchedFileSystemTest, CopiesReachTheDiskBeforeTheirFileIsReplaced)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows cannot flush a whole volume: each file is flushed as it is written";
#endif
    TempDir dir;
    dir.Write("a.gs0", kOld);
    dir.Write("b.gs0", kOld);
    const std::string copies = dir.File("backups");
    Quiet quiet;
    FlushLog disk(RealFileSystem::Temps::Named);
    BackupFileSystem backups(disk, quiet, copies, 10, BackupFileSystem::Flush::WithBatch);
    BatchedFileSystem batch(backups);
    ASSERT_TRUE(ReplaceFile(batch, dir.File("a.gs0"), kNew).ok());
    ASSERT_TRUE(ReplaceFile(batch, dir.File("b.gs0"), kNew).ok());
    const std::vector<std::string> held = disk.steps;
    disk.steps.clear();
    for (const FileResult &done : batch.Commit())
        EXPECT_TRUE(done.ok());
    EXPECT_EQ(std::count(held.begin(), held.end(), "sync"), 0) << "nothing waits before the end";
    ASSERT_EQ(disk.steps.size(), 4u);
    EXPECT_EQ(disk.steps[0], "flush " + dir.Path().string() + ' ' + copies);
    EXPECT_EQ(disk.steps[1], "rename a.gs0");
    EXPECT_EQ(disk.steps[2], "rename b.gs0");
    EXPECT_EQ(ListBackups(disk, copies, dir.File("a.gs0"))->size(), 1u);
    EXPECT_EQ(ListBackups(disk, copies, dir.File("b.gs0"))->size(), 1u);

    dir.Write("c.gs0", kOld);
    disk.steps.clear();
    ASSERT_TRUE(ReplaceFile(backups, dir.File("c.gs0"), kNew).ok());
    const auto flush = std::find(disk.steps.begin(), disk.steps.end(), "flush " + copies);
    const auto rename = std::find(disk.steps.begin(), disk.steps.end(), "rename c.gs0");
    ASSERT_NE(flush, disk.steps.end());
    EXPECT_LT(flush, rename);
}

} // namespace

} // namespace tavrel
