/*
 * Checks loading a save file into a SaveImage and writing it back, either to disk or through a
 * FaultyFileSystem that fails chosen steps. A load reads the whole file, and when it fails it
 * leaves the image that was open untouched, including path, bytes and stamp. The write steps the
 * tests fail run from FindTarget through CreateTemp and Write to Rename. A failure at any of them
 * leaves the old file as it was, with no temporary left in the folder. Each failed call reports
 * exactly one message through the CaptureMessenger, paired with "Load" or "Save".
 */
#include "savefile/save_image.h"

#include "io/real_file_system.h"
#include "savefile/roster.h"

#include "tests/common/temp_dir.h"
#include "tests/io/faulty_file_system.h"
#include "tests/savefile/capture_messenger.h"
#include "tests/support/test_images.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tavrel {

namespace fs = std::filesystem;

namespace {

using Shown = CaptureMessenger::Shown;
using Step = FaultyFileSystem::Step;

// Root ignores permission bits, so the read-only checks skip when run as root.
bool RunningAsRoot()
{
#ifdef _WIN32
    return false;
#else
    return geteuid() == 0;
#endif
}

class SaveImageTest : public ::testing::Test
{
protected:
    // Loads bytes through a file of the given name.
    void LoadFrom(std::string_view name, const std::vector<std::uint8_t> &bytes)
    {
        dir.Write(name, bytes);
        // A fatal assertion inside this void helper returns only from the helper, and the calling
        // test then goes on.
        ASSERT_TRUE(LoadImage(image, messenger, dir.File(name)).ok());
    }

    TempDir dir;
    CaptureMessenger messenger;
    SaveImage image;
    const std::vector<std::uint8_t> sf2 = Sf2Image();
};

TEST_F(SaveImageTest, LoadsTheWholeFile)
{
    LoadFrom("slot.gs0", sf2);
    EXPECT_EQ(image.path, dir.File("slot.gs0"));
    EXPECT_EQ(image.bytes, sf2);
    EXPECT_EQ(ScanRange(image).size(), sf2.size());
    EXPECT_TRUE(image.loaded);
    EXPECT_TRUE(messenger.shown.empty());
}

TEST_F(SaveImageTest, WritingBackUnchangedGivesAByteIdenticalFile)
{
    LoadFrom("slot.gs0", sf2);
    EXPECT_TRUE(WriteImage(image, messenger, dir.File("slot.gs0")).ok());
    EXPECT_EQ(dir.Read("slot.gs0"), sf2);
    // The folder holds only the original file, so no temporary was left behind.
    EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
    EXPECT_TRUE(messenger.shown.empty());
}

TEST_F(SaveImageTest, AWrittenFileLoadsBackIdentical)
{
    LoadFrom("slot.gs0", sf2);
    image.bytes[kSf2RosterBase + 12] = 0x03;
    image.bytes[kSf2RosterBase + 13] = 0xE7;
    const std::vector<std::uint8_t> edited = image.bytes;
    EXPECT_TRUE(WriteImage(image, messenger, dir.File("copy.gs0")).ok());

    SaveImage again;
    ASSERT_TRUE(LoadImage(again, messenger, dir.File("copy.gs0")).ok());
    EXPECT_EQ(again.bytes, edited);
    EXPECT_EQ(dir.Read("slot.gs0"), sf2);
}

TEST_F(SaveImageTest, AnEmptyFileLoadsAsAnEmptyImageThatCanBeWritten)
{
    LoadFrom("slot.gs0", sf2);
    // Loading an empty file after a full one replaces the image, and the empty image still counts
    // as loaded.
    LoadFrom("empty.gs0", {});
    EXPECT_TRUE(image.bytes.empty());
    EXPECT_TRUE(ScanRange(image).empty());
    EXPECT_TRUE(image.loaded);

    EXPECT_TRUE(WriteImage(image, messenger, dir.File("out.gs0")).ok());
    EXPECT_TRUE(fs::exists(dir.File("out.gs0")));
    EXPECT_TRUE(dir.Read("out.gs0").empty());
    EXPECT_TRUE(messenger.shown.empty());
}

TEST_F(SaveImageTest, AFailedLoadKeepsTheImageThatWasOpen)
{
    LoadFrom("slot.gs0", sf2);
    const std::optional<FileStamp> opened = image.on_disk->stamp;
    const std::string missing = dir.File("missing.gs0");
    EXPECT_EQ(LoadImage(image, messenger, missing).error(), ENOENT);

    // The message names the path, and "Load" comes with it.
    EXPECT_EQ(messenger.shown, (std::vector<Shown>{{"Error Opening '" + missing + "'", "Load"}}));
    EXPECT_EQ(image.path, dir.File("slot.gs0"));
    EXPECT_EQ(ScanRange(image).size(), sf2.size());
    EXPECT_TRUE(image.loaded);
    EXPECT_EQ(image.on_disk->stamp, opened);
    EXPECT_EQ(image.bytes, sf2);
    EXPECT_FALSE(fs::exists(missing)); // "r+b" never creates
}

TEST_F(SaveImageTest, AFolderCannotBeLoaded)
{
    // A folder carrying a save-file name must fail to open.
    fs::create_directory(dir.File("folder.gs0"));
    EXPECT_FALSE(LoadImage(image, messenger, dir.File("folder.gs0")).ok());
    EXPECT_EQ(messenger.shown.size(), 1u);
}

TEST_F(SaveImageTest, AReadOnlyFileCannotBeLoaded)
{
    if (RunningAsRoot())
        GTEST_SKIP() << "root may write any file";
    dir.Write("slot.gs0", sf2);
    // Loading opens the file for update, so a file the owner may only read fails to load.
    fs::permissions(dir.File("slot.gs0"), fs::perms::owner_read | fs::perms::group_read);
    EXPECT_FALSE(LoadImage(image, messenger, dir.File("slot.gs0")).ok());
    EXPECT_EQ(messenger.shown,
              (std::vector<Shown>{{"Error Opening '" + dir.File("slot.gs0") + "'", "Load"}}));
}

TEST_F(SaveImageTest, AReadOnlyFileIsNotReplaced)
{
    if (RunningAsRoot())
        GTEST_SKIP() << "root may write any file";
    LoadFrom("slot.gs0", sf2);
    dir.Write("locked.gs0", {1, 2, 3});
    // A target the owner may only read must not be replaced, and its old bytes must remain.
    fs::permissions(dir.File("locked.gs0"), fs::perms::owner_read);
    EXPECT_FALSE(WriteImage(image, messenger, dir.File("locked.gs0")).ok());
    EXPECT_EQ(dir.Read("locked.gs0"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(messenger.shown,
              (std::vector<Shown>{{"Error Saving '" + dir.File("locked.gs0") + "'", "Save"}}));
}

TEST_F(SaveImageTest, EveryFailingReadStepFailsTheLoadAndKeepsTheBytes)
{
    LoadFrom("slot.gs0", sf2);
    dir.Write("other.gs0", std::vector<std::uint8_t>(4096, 0x22));
    // The length comes from the stamp, or from its own step when there is none.
    struct Failing
    {
        Step step;
        Step also = Step::None;
        const char *name;
    };
    // Each case fails one read step, or two for the length. Every case must report once and keep
    // the image that was open.
    for (const Failing &failing : {Failing{.step = Step::OpenForUpdate, .name = "OpenForUpdate"},
                                   Failing{Step::Stamp, Step::Length, "Length"},
                                   Failing{.step = Step::Read, .name = "Read"}}) {
        SCOPED_TRACE(failing.name);
        messenger.shown.clear();
        // A new FaultyFileSystem is made for each case, so that each run fails only the steps of
        // its own case.
        FaultyFileSystem files(failing.step, failing.also);
        EXPECT_FALSE(LoadImage(image, messenger, dir.File("other.gs0"), files).ok());
        EXPECT_EQ(messenger.shown.size(), 1u);
        EXPECT_EQ(ScanRange(image).size(), sf2.size());
        EXPECT_TRUE(image.loaded);
        EXPECT_EQ(image.path, dir.File("slot.gs0"));
        EXPECT_EQ(image.bytes, sf2);
    }
}

TEST_F(SaveImageTest, SavingAfterAFailedLoadWritesTheImageThatWasOpen)
{
    LoadFrom("slot.gs0", sf2);
    // This edit must survive the failed load, so both writes, including the one that creates
    // missing.gs0, carry it.
    image.bytes[kSf2RosterBase] = 'C';
    EXPECT_FALSE(LoadImage(image, messenger, dir.File("missing.gs0")).ok());
    messenger.shown.clear();

    EXPECT_TRUE(WriteImage(image, messenger, dir.File("slot.gs0")).ok());
    EXPECT_TRUE(WriteImage(image, messenger, dir.File("missing.gs0")).ok());
    EXPECT_EQ(dir.Read("slot.gs0"), image.bytes);
    EXPECT_NE(image.bytes, sf2);
    EXPECT_EQ(dir.Read("missing.gs0"), image.bytes);
    EXPECT_TRUE(messenger.shown.empty());
}

TEST_F(SaveImageTest, NothingIsWrittenBeforeAnyLoad)
{
    dir.Write("slot.gs0", sf2);
    // With nothing ever loaded, writing is refused and the file on disk stays as it was.
    EXPECT_FALSE(WriteImage(image, messenger, dir.File("slot.gs0")).ok());
    EXPECT_EQ(dir.Read("slot.gs0"), sf2);
    EXPECT_EQ(messenger.shown.size(), 1u);
}

TEST_F(SaveImageTest, AFileInAMissingFolderCannotBeWritten)
{
    LoadFrom("slot.gs0", sf2);
    const std::string path = dir.File("nowhere/slot.gs0");
    const FileResult written = WriteImage(image, messenger, path);
    EXPECT_FALSE(written.ok());
    // The result carries the errno, and Reason() gives the matching strerror text.
    EXPECT_EQ(written.error(), ENOENT);
    EXPECT_EQ(written.Reason(), std::strerror(ENOENT));
    EXPECT_EQ(messenger.shown, (std::vector<Shown>{{"Error Saving '" + path + "'", "Save"}}));
}

// Paths are UTF-8 bytes, as the command line hands them over; Windows takes
// them through its UTF-16 calls.
TEST_F(SaveImageTest, APathBeyondAsciiLoadsAndIsReplaced)
{
    const fs::path folder = dir.Path() / fs::path(u8"Sp\u00e4te St\u00e4nde \u30bb\u30fc\u30d6");
    const fs::path file = folder / fs::path(u8"Schwert \u00e9p\u00e9e.gs0");
    fs::create_directory(folder);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(sf2.data()),
               static_cast<std::streamsize>(sf2.size()));
    const std::u8string text = file.u8string();
    // The std::string holds the same UTF-8 bytes as the path, as a command line would pass them.
    const std::string path(text.begin(), text.end());

    ASSERT_TRUE(LoadImage(image, messenger, path).ok());
    EXPECT_EQ(image.bytes, sf2);
    image.bytes[kSf2RosterBase + 13] = 0xE7;
    EXPECT_TRUE(WriteImage(image, messenger, path).ok());
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), image.bytes);
    // Only the one file is left in the folder, with no temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_TRUE(messenger.shown.empty());
}

#ifndef _WIN32
TEST_F(SaveImageTest, WritingThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    LoadFrom("slot.gs0", sf2);
    fs::create_directory(dir.File("real"));
    dir.Write("real/target.gs0", {1, 2, 3});
    // The chain has two links, the first relative. The write must follow both, replace the final
    // target, and leave each link a link.
    fs::create_symlink("real/target.gs0", dir.File("hop.gs0"));
    fs::create_symlink(dir.File("hop.gs0"), dir.File("link.gs0"));

    EXPECT_TRUE(WriteImage(image, messenger, dir.File("link.gs0")).ok());
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_TRUE(fs::is_symlink(dir.File("link.gs0")));
    EXPECT_TRUE(fs::is_symlink(dir.File("hop.gs0")));
    EXPECT_EQ(dir.Read("real/target.gs0"), sf2);
}

TEST_F(SaveImageTest, ALinkLoopIsNotWritten)
{
    LoadFrom("slot.gs0", sf2);
    // A loop of two links resolves to no target, so the write fails with one message and the link
    // stays.
    fs::create_symlink("b.gs0", dir.File("a.gs0"));
    fs::create_symlink("a.gs0", dir.File("b.gs0"));
    EXPECT_FALSE(WriteImage(image, messenger, dir.File("a.gs0")).ok());
    EXPECT_EQ(messenger.shown.size(), 1u);
    EXPECT_TRUE(fs::is_symlink(dir.File("a.gs0")));
}
#endif

TEST_F(SaveImageTest, WritingKeepsThePermissionBits)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps no permission bits: a new file takes its folder's";
#endif
    LoadFrom("slot.gs0", sf2);
    dir.Write("target.gs0", {1, 2, 3});
    // The target is readable and writable by its owner and readable by its group. The replacement
    // must keep exactly these bits.
    const fs::perms perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir.File("target.gs0"), perms);
    EXPECT_TRUE(WriteImage(image, messenger, dir.File("target.gs0")).ok());
    EXPECT_EQ(fs::status(dir.File("target.gs0")).permissions(), perms);
    EXPECT_EQ(dir.Read("target.gs0"), sf2);
}

TEST_F(SaveImageTest, EveryFailingWriteStepLeavesTheOldFileAndNoTemporary)
{
    LoadFrom("slot.gs0", sf2);
    const std::vector<std::uint8_t> old(5000, 0x33);
    // For each step the write fails both over an existing target and under a new name. The old
    // content stays, new.gs0 never appears, and no temporary is left.
    const std::pair<Step, const char *> steps[] = {
        {Step::FindTarget, "FindTarget"},
        {Step::CanReplace, "CanReplace"},
        {Step::CreateTemp, "CreateTemp"},
        {Step::Write, "Write"},
        {Step::Sync, "Sync"},
        {Step::TakeOwnership, "TakeOwnership"},
        {Step::NameTemp, "NameTemp"},
        {Step::Close, "Close"},
        {Step::Rename, "Rename"},
    };
    for (const auto &[step, name] : steps) {
        SCOPED_TRACE(name);
        // The target is restored at the start of each case, so every case starts from the same old
        // bytes.
        dir.Write("target.gs0", old);
        messenger.shown.clear();
        FaultyFileSystem files(step);

        EXPECT_FALSE(WriteImage(image, messenger, dir.File("target.gs0"), files).ok());
        EXPECT_EQ(dir.Read("target.gs0"), old);
        EXPECT_FALSE(WriteImage(image, messenger, dir.File("new.gs0"), files).ok());
        EXPECT_EQ(dir.Names(), (std::set<std::string>{"slot.gs0", "target.gs0"}));
        EXPECT_EQ(messenger.shown,
                  (std::vector<Shown>{{"Error Saving '" + dir.File("target.gs0") + "'", "Save"},
                                      {"Error Saving '" + dir.File("new.gs0") + "'", "Save"}}));
    }
}

// Right before the new file takes its place, the target must still be the
// version that was read: a file replaced, rewritten or removed since is left
// to whoever did it.
TEST_F(SaveImageTest, AWriteLeavesAFileChangedSinceItWasRead)
{
    const std::vector<std::uint8_t> newer(sf2.size(), 0x55);
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "rewritten");
        LoadFrom("slot.gs0", sf2);
        ASSERT_TRUE(image.on_disk);
        if (removed)
            fs::remove(dir.File("slot.gs0"));
        else
            dir.Write("slot.gs0", newer);
        messenger.shown.clear();
        const FileResult written = WriteImage(image, messenger, dir.File("slot.gs0"),
                                              DiskFileSystem(), image.on_disk->stamp);
        EXPECT_TRUE(written.changed());
        EXPECT_EQ(messenger.shown,
                  (std::vector<Shown>{{std::string("'") + dir.File("slot.gs0") +
                                           "' changed on disk while it was being saved; "
                                           "nothing was written",
                                       "Save"}}));
        EXPECT_EQ(dir.Names(),
                  removed ? std::set<std::string>{} : std::set<std::string>{"slot.gs0"});
        if (!removed) {
            EXPECT_EQ(dir.Read("slot.gs0"), newer);
        }
    }
}

TEST_F(SaveImageTest, AnUnrelatedFileWithTheTemporaryNameIsLeftAlone)
{
    LoadFrom("slot.gs0", sf2);
    // A file that already bears a temporary-looking name must be neither overwritten nor removed
    // by the write.
    dir.Write("target.gs0.tmp0", {9, 9});
    EXPECT_TRUE(WriteImage(image, messenger, dir.File("target.gs0")).ok());
    EXPECT_EQ(dir.Read("target.gs0"), sf2);
    EXPECT_EQ(dir.Read("target.gs0.tmp0"), (std::vector<std::uint8_t>{9, 9}));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"slot.gs0", "target.gs0", "target.gs0.tmp0"}));
}

} // namespace

} // namespace tavrel
