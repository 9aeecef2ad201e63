// Saving with the real file system when it fails: a full disk, a rename the
// system refuses, the process killed in the middle of writing. After each the
// file on disk is whole (the old content, or the new one where the save got
// through) and no temporary file is left: a killed process leaves none where
// the system has unnamed files, and at most one otherwise.
#include "io/real_file_system.h"
#include "savefile/save_image.h"
#include "settings/settings_files.h"
#include "settings/settings_flags.h"
#include "settings/settings_stream.h"
#include "tests/common/temp_dir.h"
#include "tests/safety/child_process.h"
#include "tests/safety/tmpfs_mount.h"
#include "tests/savefile/capture_messenger.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <regex>
#include <thread>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

using Shown = CaptureMessenger::Shown;

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return bytes;
}

// Saves in a child process, so that limits set there stay there; gives the
// messages the user would have seen.
std::optional<std::string> SaveInChild(const SaveImage &image, const std::string &path,
                                       rlim_t file_size_limit = RLIM_INFINITY)
{
    return RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        const rlimit limit{file_size_limit, file_size_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
        CaptureMessenger messenger;
        const bool written = WriteImage(image, messenger, path).ok();
        std::string texts;
        for (const Shown &shown : messenger.shown)
            texts += shown.caption + ": " + shown.text;
        // The result and what the user was told must agree.
        return written == texts.empty() ? texts : "result disagrees: " + texts;
    });
}

class SaveFaultTest : public ::testing::Test
{
protected:
    std::string Target() const { return dir.File("slot.gs0"); }
    std::string Refusal() const { return "Save: Error Saving '" + Target() + "'"; }

    TempDir dir;
    const std::vector<std::uint8_t> old_bytes = Pattern(100 * 1024, 1);
    const SaveImage edited = LoadedImage(Pattern(200 * 1024, 2));
};

TEST_F(SaveFaultTest, AFullDiskKeepsTheOldFile)
{
    struct Case
    {
        const char *name;
        const char *tmpfs_options; // none: a file size limit stands in for the disk
    };
    const Case cases[] = {
        {"no room for the data", "size=256k"},
        {"no room for another file", "size=4m,nr_inodes=2"},
        {"file size limit", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<TmpfsMount> disk;
        if (c.tmpfs_options) {
            disk.emplace(dir.File(""), c.tmpfs_options);
            if (!disk->Mounted()) {
                std::cout << "skipped \"" << c.name << "\": cannot mount a tmpfs here\n";
                continue;
            }
        }
        dir.Write("slot.gs0", old_bytes);
        EXPECT_EQ(SaveInChild(edited, Target(), c.tmpfs_options ? RLIM_INFINITY : 150 * 1024),
                  Refusal());
        EXPECT_EQ(dir.Read("slot.gs0"), old_bytes);
        EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
        fs::remove(Target());
    }
}

TEST_F(SaveFaultTest, SettingsOnAFullDiskKeepTheirOldFiles)
{
    TmpfsMount disk(dir.File(""), "size=8k,nr_inodes=4");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string old_settings = "* Tavrel Corvane data\r\n\r\nAUTORECENT\r\n\r\n";
    dir.Write("tavrel.cvn", {old_settings.begin(), old_settings.end()});
    dir.Write("offset.cvn", {'x'});
    const fs::path start = fs::current_path();
    SettingsStream stream;
    stream.SetProgramDirectory(dir.File(""));
    Settings settings;
    settings.default_name = std::string(200, 'n');
    // Appended, here and below: "/" + text trips a false -Wrestrict of GCC 12 at -O3.
    for (int slot = 0; slot < kRecentSlots; ++slot)
        settings.recent.slots[slot] = std::string("/").append(250, static_cast<char>('a' + slot));
    OffsetTable offsets;
    for (int i = 0; i < 100; ++i)
        AddOffsetEntry(offsets, std::string("p").append(std::to_string(i)), i, 0, false);
    SaveSettings(stream, settings, GameMode::ShiningForce, offsets);
    fs::current_path(start);

    const std::vector<std::uint8_t> settings_bytes = dir.Read("tavrel.cvn");
    EXPECT_EQ(std::string(settings_bytes.begin(), settings_bytes.end()), old_settings);
    EXPECT_EQ(dir.Read("offset.cvn"), std::vector<std::uint8_t>{'x'});
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"tavrel.cvn", "offset.cvn"}));
}

// In a shared folder with the sticky bit (like /tmp) only the owner may
// replace a file, even one that anybody may write: the rename fails late,
// after the temporary file was written.
TEST_F(SaveFaultTest, ARefusedRenameKeepsTheOldFile)
{
    if (!CanDropToNobody())
        GTEST_SKIP() << "needs root, to own a file that another user may write";
    dir.Write("slot.gs0", old_bytes);
    fs::permissions(Target(), fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                                 fs::perms::others_exec));
    fs::permissions(dir.File(""), fs::perms::all | fs::perms::sticky_bit);
    const std::optional<std::string> shown = RunInChild(
        [&] {
            CaptureMessenger messenger;
            if (WriteImage(edited, messenger, Target()).ok())
                return std::string("written");
            return messenger.shown.empty() ? std::string() : messenger.shown[0].text;
        },
        ChildUser::AsUnprivileged);
    EXPECT_EQ(shown, "Error Saving '" + Target() + "'");
    EXPECT_EQ(dir.Read("slot.gs0"), old_bytes);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
}

// Starts a save of image over path in a child process; returns once the
// child is about to call WriteImage.
pid_t StartSave(const SaveImage &image, const std::string &path)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        const char go = 'g';
        if (write(ready[1], &go, 1) != 1)
            _exit(1);
        CaptureMessenger messenger;
        _exit(WriteImage(image, messenger, path).ok() ? 0 : 1);
    }
    close(ready[1]);
    char go = 0;
    if (child > 0 && read(ready[0], &go, 1) != 1)
        go = 0;
    close(ready[0]);
    return child;
}

// The time WriteImage takes for image, measured inside a child like the saves
// that get killed.
std::chrono::microseconds SaveTime(const SaveImage &image, const std::string &path)
{
    const std::optional<std::string> micros = RunInChild([&] {
        const auto started = std::chrono::steady_clock::now();
        CaptureMessenger messenger;
        (void)WriteImage(image, messenger, path);
        return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::steady_clock::now() - started)
                                  .count());
    });
    return std::chrono::microseconds(micros ? std::stoll(*micros) : 0);
}

// A killed process cannot clean up: where the system has no unnamed files it
// may leave one temporary file ("tavrel-" and 8 letters or digits, ".tmp")
// beside the target. The target itself is always whole, and the next save
// works.
TEST_F(SaveFaultTest, AKilledSaveLeavesTheFileWhole)
{
    // Rounds go on until enough kills landed before the new file took the
    // old one's place.
    constexpr int kMaxRounds = 150;
    constexpr int kWantedMidSave = 10;
    const std::vector<std::uint8_t> old_big = Pattern(2 << 20, 3);
    const SaveImage new_big = LoadedImage(Pattern(2 << 20, 4));
    const std::regex temp_name("tavrel-[a-z0-9]{8}\\.tmp");

    dir.Write("slot.gs0", old_big);
    const std::chrono::microseconds save_time = SaveTime(new_big, Target());
    ASSERT_GT(save_time.count(), 0);

    std::mt19937 random(11);
    // A little past the end of the save, so that some kills come too late.
    std::uniform_int_distribution<long long> delay(0, save_time.count() * 5 / 4);
    int killed_mid_save = 0;
    int left_behind = 0;
    int round = 0;
    for (; round < kMaxRounds && killed_mid_save < kWantedMidSave; ++round) {
        SCOPED_TRACE(round);
        dir.Write("slot.gs0", old_big);
        const pid_t child = StartSave(new_big, Target());
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);

        const std::vector<std::uint8_t> now = dir.Read("slot.gs0");
        EXPECT_TRUE(now == old_big || now == new_big.bytes) << "a mixed file";
        killed_mid_save += WIFSIGNALED(status) && now == old_big;
        for (const std::string &name : dir.Names()) {
            if (name == "slot.gs0")
                continue;
            EXPECT_TRUE(std::regex_match(name, temp_name)) << name;
            ++left_behind;
        }
        // The next save goes through beside the leftover.
        ASSERT_EQ(SaveInChild(new_big, Target()), "");
        EXPECT_EQ(dir.Read("slot.gs0"), new_big.bytes);
        for (const std::string &name : dir.Names()) {
            if (name != "slot.gs0")
                fs::remove(dir.File(name));
        }
    }
    std::cout << killed_mid_save << " of " << round << " kills landed before the rename; "
              << left_behind << " left a temporary file\n";
    EXPECT_EQ(killed_mid_save, kWantedMidSave) << "too few kills landed while a save was writing";
}

// Whether the folder can hold a file without a name (Linux's O_TMPFILE).
bool HasUnnamedFiles(const std::string &folder)
{
#ifdef O_TMPFILE
    const int probe = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe >= 0)
        close(probe);
    return probe >= 0;
#else
    (void)folder;
    return false;
#endif
}

// The real file system, with the process killed half-way through writing.
class DyingFileSystem : public RealFileSystem
{
public:
    bool Write(std::FILE *file, std::span<const std::uint8_t> data) override
    {
        RealFileSystem::Write(file, data.first(data.size() / 2));
        raise(SIGKILL);
        return false;
    }
};

// The new content is written to a file that has no name until it is
// complete: a crash while writing leaves nothing behind.
TEST_F(SaveFaultTest, ACrashWhileWritingLeavesNoTemporaryFile)
{
    if (!HasUnnamedFiles(dir.File("")))
        GTEST_SKIP() << "this file system has no unnamed files";
    dir.Write("slot.gs0", old_bytes);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        DyingFileSystem files;
        CaptureMessenger messenger;
        (void)WriteImage(edited, messenger, Target(), files);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(dir.Read("slot.gs0"), old_bytes);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
}

} // namespace

} // namespace tavrel
