// A batch stacked with a fault-injecting layer, above it or below it: a step
// that fails in either place makes the batched write report the failure,
// leaves the file as it was and leaves no temporary file behind.
#include "cli/batched_file_system.h"
#include "io/real_file_system.h"
#include "io/replace_file.h"
#include "tests/common/temp_dir.h"
#include "tests/io/faulty_file_system.h"

#include <gtest/gtest.h>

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

} // namespace

} // namespace tavrel
