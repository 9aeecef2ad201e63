// How a save puts the new file in place, with the real file system: a short
// temporary name whatever the target's, private while it is written, the
// target's owner and permissions once done, and a write in place where the
// folder takes no new file.
#include "io/real_file_system.h"
#include "savefile/file_commands.h"
#include "savefile/roster.h"
#include "savefile/save_image.h"
#include "tests/common/temp_dir.h"
#include "tests/io/faulty_file_system.h"
#include "tests/safety/child_process.h"
#include "tests/savefile/capture_messenger.h"
#include "tests/savefile/file_commands_fixture.h"
#include "tests/support/test_images.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

using Shown = CaptureMessenger::Shown;

class ReplaceTest : public FileCommandsFixture
{
};

// The temporary name used to be the target's with ".tmp0" added, which a
// name near the system's limit has no room for.
TEST_F(ReplaceTest, AFileNameOfTheLongestLengthSaves)
{
    const long longest = pathconf(dir.File("").c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 4);
    const std::string name = std::string(static_cast<std::size_t>(longest) - 4, 'n') + ".gs0";
    dir.Write(name, Sf2Image());
    Open(dir.File(name));
    ASSERT_TRUE(image.loaded);
    ASSERT_TRUE(WriteGold(image, roster, 31337));
    Save();
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_EQ(dir.Read(name), image.bytes);
    EXPECT_EQ(dir.Names(), std::set<std::string>{name});
}

// The real file system, noting the permission bits of each file written.
class ModeWatchingFileSystem : public RealFileSystem
{
public:
    bool Write(std::FILE *file, std::span<const std::uint8_t> data) override
    {
        struct ::stat status;
        if (fstat(fileno(file), &status) == 0)
            modes.push_back(status.st_mode & 07777);
        return RealFileSystem::Write(file, data);
    }

    std::vector<mode_t> modes;
};

// A save killed half-way must not leave a copy of a private file that others
// may read: the new file is readable by its owner alone until it is complete.
TEST_F(ReplaceTest, TheNewFileIsPrivateUntilItTakesTheTargetsPermissions)
{
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
        SCOPED_TRACE(mode);
        dir.Write("slot.gs0", {1, 2, 3});
        fs::permissions(dir.File("slot.gs0"), static_cast<fs::perms>(mode));
        ModeWatchingFileSystem files;
        ASSERT_TRUE(
            WriteImage(LoadedImage(Sf2Image()), messenger, dir.File("slot.gs0"), files).ok());
        EXPECT_EQ(files.modes, std::vector<mode_t>{0600});
        struct ::stat status;
        ASSERT_EQ(stat(dir.File("slot.gs0").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
    }
}

// A save where no file was (Save As a new name, a link whose file is gone)
// makes the file as any program makes a new one: readable by others as the
// user's umask allows, not private.
TEST_F(ReplaceTest, AFileSavedWhereNoneWasGetsTheUsualPermissions)
{
    const mode_t umask_before = umask(022);
    fs::create_symlink("gone.gs0", dir.File("link.gs0"));
    for (const char *name : {"new.gs0", "link.gs0"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(WriteImage(LoadedImage(Sf2Image()), messenger, dir.File(name)).ok());
    }
    umask(umask_before);
    for (const char *name : {"new.gs0", "gone.gs0"}) {
        struct ::stat status;
        ASSERT_EQ(stat(dir.File(name).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0644u) << name;
        EXPECT_EQ(dir.Read(name), Sf2Image());
    }
    EXPECT_TRUE(fs::is_symlink(dir.File("link.gs0")));
}

// A state in a folder where this user may not create files (a shared folder,
// an emulator's folder owned by another user) is still a file they may write:
// it is written in place. The check that nobody else wrote it since it was
// read is made on the open file before its first byte changes.
TEST_F(ReplaceTest, AWritableFileInAFolderThatRefusesNewFilesIsWrittenInPlace)
{
    if (geteuid() == 0 && !CanDropToNobody())
        GTEST_SKIP() << "running as root without a \"nobody\" user to check as";
    fs::create_directory(dir.File("locked"));
    const std::string path = dir.File("locked/slot.gs0");
    dir.Write("locked/slot.gs0", std::vector<std::uint8_t>(200000, 0x44));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read |
                              fs::perms::others_write);
    fs::permissions(dir.File("locked"), fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
    struct ::stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const std::vector<std::uint8_t> shorter = Sf2Image();
    const std::optional<std::string> seen = RunInChild(
        [&] {
            CaptureMessenger child;
            SaveImage loaded;
            std::string text;
            if (!LoadImage(loaded, child, path).ok())
                return std::string("not loaded");
            text += WriteImage(LoadedImage(shorter), child, path).ok() ? "written\n" : "refused\n";
            // Saved again by someone else since `loaded` was read.
            text +=
                WriteImage(LoadedImage({9}), child, path, DiskFileSystem(), loaded.on_disk->stamp)
                        .changed()
                    ? "changed\n"
                    : "not checked\n";
            FaultyFileSystem cut_fails(FaultyFileSystem::Step::Resize);
            text += WriteImage(LoadedImage({9}), child, path, cut_fails).ok() ? "written\n"
                                                                              : "refused\n";
            for (const Shown &shown : child.shown)
                text += shown.text + "\n";
            return text;
        },
        ChildUser::AsUnprivileged);
    fs::permissions(dir.File("locked"), fs::perms::owner_all);
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, "written\nchanged\nrefused\n'" + path +
                         "' changed on disk while it was being saved; nothing was written\n"
                         "Error Saving '" +
                         path + "'\n");
    struct ::stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The first write cut the file to its length; the last one failed at its
    // cut, after its byte was in: a write in place is not in one step.
    EXPECT_EQ(fs::file_size(path), shorter.size());
    EXPECT_EQ(dir.Read("locked/slot.gs0").front(), 9);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("locked")), fs::directory_iterator()),
              1);
}

// Root saving a player's file (an emulator run by root, a repair by an
// administrator) must leave it the player's.
TEST_F(ReplaceTest, ASaveByRootKeepsTheFilesOwnerAndGroup)
{
    const passwd *nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root and a \"nobody\" user to own the file";
    dir.Write("slot.gs0", {1, 2, 3});
    ASSERT_EQ(chown(dir.File("slot.gs0").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    fs::permissions(dir.File("slot.gs0"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WriteImage(LoadedImage(Sf2Image()), messenger, dir.File("slot.gs0")).ok());
    struct ::stat status;
    ASSERT_EQ(stat(dir.File("slot.gs0").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, nobody->pw_uid);
    EXPECT_EQ(status.st_gid, nobody->pw_gid);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(dir.Read("slot.gs0"), Sf2Image());
}

} // namespace

} // namespace tavrel
