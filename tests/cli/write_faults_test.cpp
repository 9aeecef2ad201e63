// The command line's writes when one disk step fails, run in this process on
// the fault-injecting file system: a file is reported done only once its new
// content is in place, the others are untouched, and no temporary file is
// left behind.
#include "cli/batched_file_system.h"
#include "cli/program_settings.h"
#include "cli/repair_command.h"
#include "cli/set_command.h"
#include "savefile/save_image.h"
#include "tests/cli/demo_files.h"
#include "tests/common/file_times.h"
#include "tests/common/temp_dir.h"
#include "tests/io/faulty_file_system.h"
#include "tests/io/racing_file_system.h"
#include "tests/savefile/capture_messenger.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <utility>

namespace tavrel {

namespace {

using Shown = CaptureMessenger::Shown;
using Step = FaultyFileSystem::Step;

constexpr std::size_t kHpNowLow = 15; // of BOWIE's record

// The demo party with BOWIE hurt: heal changes one byte.
std::vector<std::uint8_t> Hurt()
{
    std::vector<std::uint8_t> state = Sf2State();
    state[kSf2Roster + kHpNowLow] = 1;
    return state;
}

// The real file system, while another program writes the file in place: the
// load reads what that program has written so far, and right after the read
// the program finishes.
class WrittenDuringRead : public RealFileSystem
{
public:
    explicit WrittenDuringRead(std::function<void()> finish)
        : finish_(std::move(finish))
    {
    }

    bool Read(std::FILE *file, std::span<std::uint8_t> into) override
    {
        const bool read = RealFileSystem::Read(file, into);
        if (finish_)
            std::exchange(finish_, nullptr)();
        return read;
    }

private:
    std::function<void()> finish_;
};

// The real file system in a folder that refuses new files, as one without
// write permission does, recording each file flushed to the disk together
// with what the command had printed by then.
class NoNewFiles : public FileSystemWrapper
{
public:
    NoNewFiles(FileSystem &target, const std::ostringstream &out)
        : FileSystemWrapper(target)
        , out_(out)
    {
    }

    std::FILE *OpenForUpdate(const std::string &path) override
    {
        std::FILE *file = FileSystemWrapper::OpenForUpdate(path);
        names_[file] = path;
        return file;
    }
    std::FILE *CreateTemp(const ReplaceTarget &, std::string &) override
    {
        errno = EACCES;
        return nullptr;
    }
    bool Sync(std::FILE *file) override
    {
        synced.emplace_back(names_[file], out_.str());
        return FileSystemWrapper::Sync(file);
    }

    std::vector<std::pair<std::string, std::string>> synced; // file, printed before
private:
    const std::ostringstream &out_;
    std::map<std::FILE *, std::string> names_;
};

class WriteFaultTest : public ::testing::Test
{
protected:
    WriteFaultTest() { RegisterBuiltInOffsets(settings.offsets); }

    int Heal(FileSystem &disk, const std::vector<std::string> &names)
    {
        RepairRequest request;
        request.repair = Repair::Heal;
        for (const std::string &name : names)
            request.files.push_back(dir.File(name));
        return RunRepair(request, settings, messenger, out, disk);
    }
    int Set(FileSystem &disk, const std::string &name, const std::string &assignment)
    {
        SetRequest request;
        request.file = dir.File(name);
        request.character = "0";
        request.assignments = {assignment};
        return RunSet(request, settings, messenger, out, disk);
    }
    // A step the fault-injecting file system fails sets no reason of the
    // system's own; the write tells it as an input/output error.
    Shown Saving(const std::string &name) const
    {
        return {"Error Saving '" + dir.File(name) + "': Input/output error", "Save"};
    }
    // set (or heal, for a repair) of slot.gs0 must fail, print nothing and
    // leave the other writer's bytes in place.
    void ExpectLeftToItsWriter(FileSystem &files, bool repair,
                               const std::vector<std::uint8_t> &theirs)
    {
        EXPECT_EQ(repair ? Heal(files, {"slot.gs0"}) : Set(files, "slot.gs0", "hp_max=999"), 1);
        EXPECT_EQ(out.str(), "");
        const Shown changed{"'" + dir.File("slot.gs0") +
                                "' changed on disk while it was being saved; nothing was written",
                            "Save"};
        EXPECT_EQ(messenger.shown, std::vector<Shown>{changed});
        EXPECT_EQ(dir.Read("slot.gs0"), theirs);
        EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
    }

    TempDir dir;
    ProgramSettings settings;
    CaptureMessenger messenger;
    std::ostringstream out;
};

// Before any new file replaces its original, all of them must be on the
// disk: when that flush fails, none is renamed and none is reported repaired.
TEST_F(WriteFaultTest, ABatchWhoseFlushFailsRenamesNothingAndReportsNothingRepaired)
{
    for (const Step step : {Step::SyncFileSystems, Step::Rename}) {
        SCOPED_TRACE(step == Step::Rename ? "rename" : "flush");
        dir.Write("a.gs0", Hurt());
        dir.Write("b.gs0", Hurt());
        messenger.shown.clear();
        out.str("");
        FaultyFileSystem disk(step);
        EXPECT_EQ(Heal(disk, {"a.gs0", "b.gs0"}), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(messenger.shown, (std::vector<Shown>{Saving("a.gs0"), Saving("b.gs0")}));
        EXPECT_EQ(dir.Read("a.gs0"), Hurt());
        EXPECT_EQ(dir.Read("b.gs0"), Hurt());
        EXPECT_EQ(dir.Names(), (std::set<std::string>{"a.gs0", "b.gs0"}));
    }
}

TEST_F(WriteFaultTest, AFileThatCannotBeWrittenIsSkippedAndTheOthersAreDone)
{
    dir.Write("a.gs0", Hurt());
    dir.Write("c.gs0", Sf2State());
    FaultyFileSystem disk(Step::Write);
    EXPECT_EQ(Heal(disk, {"a.gs0", "c.gs0", "missing.gs0"}), 1);
    EXPECT_EQ(out.str(), dir.File("c.gs0") + ": healed 0 characters (0 bytes changed)\n");
    EXPECT_EQ(messenger.shown, (std::vector<Shown>{Saving("a.gs0"),
                                                   {"Error Opening '" + dir.File("missing.gs0") +
                                                        "': No such file or directory",
                                                    "Load"}}));
    EXPECT_EQ(dir.Read("a.gs0"), Hurt());
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"a.gs0", "c.gs0"}));
}

TEST_F(WriteFaultTest, AFailedSetLeavesTheFileByteIdentical)
{
    for (const Step step : {Step::CreateTemp, Step::Write, Step::Sync, Step::TakeOwnership,
                            Step::NameTemp, Step::Close, Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        dir.Write("slot.gs0", Sf2State());
        messenger.shown.clear();
        out.str("");
        FaultyFileSystem disk(step);
        EXPECT_EQ(Set(disk, "slot.gs0", "hp_max=999"), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(messenger.shown, std::vector<Shown>{Saving("slot.gs0")});
        EXPECT_EQ(dir.Read("slot.gs0"), Sf2State());
        EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
    }
}

// Another Tavrel process holding the file longer than the lock waits.
TEST_F(WriteFaultTest, AFileInUseElsewhereIsLeftAlone)
{
    dir.Write("a.gs0", Hurt());
    dir.Write("b.gs0", Hurt());
    FaultyFileSystem disk(Step::Lock);
    const Shown in_use{std::string("'") + dir.File("a.gs0") +
                           "' is in use by another program; nothing was written",
                       "Save"};
    EXPECT_EQ(Set(disk, "a.gs0", "hp_max=999"), 1);
    EXPECT_EQ(Heal(disk, {"a.gs0"}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(messenger.shown, (std::vector<Shown>{in_use, in_use}));
    EXPECT_EQ(dir.Read("a.gs0"), Hurt());
}

// An emulator had written 100,000 of the state's bytes when the command read
// it; it finished while the command worked. Replacing the file with the
// command's copy of the short file would lose the emulator's save.
TEST_F(WriteFaultTest, AFileFinishedByAnotherWriterDuringTheCommandIsLeftToIt)
{
    const std::vector<std::uint8_t> full = Hurt();
    const std::vector<std::uint8_t> part(full.begin(), full.begin() + 100000);
    for (const bool repair : {true, false}) {
        SCOPED_TRACE(repair ? "heal" : "set");
        dir.Write("slot.gs0", part);
        messenger.shown.clear();
        out.str("");
        WrittenDuringRead disk([&] {
            std::ofstream(dir.File("slot.gs0"), std::ios::binary | std::ios::app)
                .write(reinterpret_cast<const char *>(full.data()) + part.size(),
                       static_cast<std::streamsize>(full.size() - part.size()));
        });
        ExpectLeftToItsWriter(disk, repair, full);
    }
}

// An emulator rewrote the state in place while the command worked, keeping
// its length, and its time reads as before: a clock that keeps whole seconds
// or two, or a tool that set it back. Inode, length and time are all the same;
// the command must still leave the emulator's save alone, whether it
// replaces the file or, in a folder that refuses new files, writes in place.
TEST_F(WriteFaultTest, ARewriteThatKeepsLengthAndTimeIsLeftToItsWriter)
{
    std::vector<std::uint8_t> theirs = Hurt();
    theirs[kSf2Roster - 1] ^= 0xFF; // a byte outside the roster
    const std::string path = dir.File("slot.gs0");
    for (const auto &[repair, in_place] : {std::pair{true, false}, std::pair{false, false},
                                           std::pair{true, true}, std::pair{false, true}}) {
        SCOPED_TRACE(std::string(repair ? "heal" : "set") + (in_place ? " in place" : ""));
        dir.Write("slot.gs0", Hurt());
        messenger.shown.clear();
        out.str("");
        WrittenDuringRead disk([&] {
            KeepingModifiedTime(path, [&] {
                std::fstream(path, std::ios::binary | std::ios::in | std::ios::out)
                    .write(reinterpret_cast<const char *>(theirs.data()),
                           static_cast<std::streamsize>(theirs.size()));
            });
        });
        NoNewFiles no_new_files(disk, out);
        FileSystem &files = in_place ? static_cast<FileSystem &>(no_new_files) : disk;
        ExpectLeftToItsWriter(files, repair, theirs);
    }
}

// A batch writes a file in place when its folder refuses the new file, the
// only way to save it at all. That file holds no rename for the batch's one
// flush of everything: it must reach the disk itself before it is reported.
TEST_F(WriteFaultTest, ABatchFlushesWhatItWritesInPlaceBeforeReportingIt)
{
    dir.Write("a.gs0", Hurt());
    dir.Write("b.gs0", Hurt());
    NoNewFiles disk(DiskFileSystem(), out);
    EXPECT_EQ(Heal(disk, {"a.gs0", "b.gs0"}), 0);
    EXPECT_EQ(disk.synced, (std::vector<std::pair<std::string, std::string>>{
                               {dir.File("a.gs0"), ""}, {dir.File("b.gs0"), ""}}));
    EXPECT_EQ(out.str(), dir.File("a.gs0") + ": healed 1 character (1 byte changed)\n" +
                             dir.File("b.gs0") + ": healed 1 character (1 byte changed)\n");
    EXPECT_EQ(dir.Read("a.gs0"), dir.Read("b.gs0"));
    EXPECT_NE(dir.Read("a.gs0"), Hurt());
}

// The held renames of a batch check at the last moment that each file is
// still the one that was read; one changed meanwhile is left to its writer.
TEST_F(WriteFaultTest, AHeldRenameLeavesAFileChangedSinceItWasRead)
{
    RealFileSystem real;
    BatchedFileSystem batch(real);
    std::vector<SaveImage> images(2);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string name = "slot" + std::to_string(i) + ".gs0";
        dir.Write(name, Sf2State());
        ASSERT_TRUE(LoadImage(images[i], messenger, dir.File(name), batch).ok());
        images[i].bytes[kSf2Roster + kHpNowLow] = 99;
        ASSERT_TRUE(
            WriteImage(images[i], messenger, dir.File(name), batch, images[i].on_disk->stamp).ok());
    }
    dir.Write("slot0.gs0", Hurt()); // the emulator saves again before the batch is done
    const std::vector<FileResult> done = batch.Commit();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_TRUE(done[0].changed());
    EXPECT_TRUE(done[1].ok());
    EXPECT_EQ(dir.Read("slot0.gs0"), Hurt());
    EXPECT_EQ(dir.Read("slot1.gs0"), images[1].bytes);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"slot0.gs0", "slot1.gs0"}));
}

// The emulator saves in place at the very moment the batch renames: its
// save goes back in place, and the batch reports the file as changed.
TEST_F(WriteFaultTest, AnEmulatorSaveDuringAHeldRenameIsPutBack)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows cannot replace a file held open, so none is held across the rename";
#endif
    dir.Write("slot.gs0", Sf2State());
    RacingFileSystem real(dir.File("slot.gs0"), {.bytes = Hurt()});
    BatchedFileSystem batch(real);
    SaveImage image;
    ASSERT_TRUE(LoadImage(image, messenger, dir.File("slot.gs0"), batch).ok());
    image.bytes[kSf2Roster + kHpNowLow] = 99;
    ASSERT_TRUE(WriteImage(image, messenger, dir.File("slot.gs0"), batch, image.on_disk).ok());
    const std::vector<FileResult> done = batch.Commit();
    ASSERT_TRUE(real.Raced());
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].changed());
    EXPECT_EQ(dir.Read("slot.gs0"), Hurt());
    EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
}

} // namespace

} // namespace tavrel
