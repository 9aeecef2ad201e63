// Bad snap-save files and paths, taken through the File commands the way the
// window takes them: the user must see either a working file or a clear
// refusal, and the file on disk must never suffer.
#include "core/byte_codec.h"
#include "formats/container.h"
#include "io/file_lock.h"
#include "io/path_ops.h"
#include "savefile/file_commands.h"
#include "savefile/roster.h"
#include "savefile/save_image.h"
#include "tests/common/sanitized.h"
#include "tests/safety/child_process.h"
#include "tests/savefile/file_commands_fixture.h"
#include "tests/support/test_images.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

using Shown = CaptureMessenger::Shown;

std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

class ImageInputTest : public FileCommandsFixture
{
protected:
    ImageInputTest() { host.auto_search = true; }

    std::vector<Shown> Refused(std::string_view what, const std::string &path, const char *caption)
    {
        return {{std::string(what) + " '" + path + "'", caption}};
    }
};

TEST_F(ImageInputTest, FilesTooShortForARosterOpenAndSaveBackUnchanged)
{
    const std::pair<const char *, std::vector<std::uint8_t>> cases[] = {
        {"empty file", {}},
        {"three bytes", Bytes("GST")},
        {"one byte short of a roster", Sf2Image(kSf2RosterBase + 56 * 30 - 1)},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        dir.Write("slot.gs0", bytes);
        Open(dir.File("slot.gs0"));
        EXPECT_TRUE(image.loaded);
        EXPECT_FALSE(roster.Located());
        Save();
        EXPECT_EQ(dir.Read("slot.gs0"), bytes);
        EXPECT_TRUE(messenger.shown.empty());
        EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
    }
}

// A 1 GiB file loads whole. Its peak memory is measured in a child process so
// that the figure is the load's alone.
TEST_F(ImageInputTest, AGigabyteFileLoadsWithOneCopyInMemory)
{
    if (kSanitized)
        GTEST_SKIP() << "measured in the plain build: the sanitizers only make it slow";
    constexpr std::uintmax_t kSize = std::uintmax_t{1} << 30;
    dir.Write("huge.gs0", {});
    fs::resize_file(dir.File("huge.gs0"), kSize); // sparse: costs no disk
    const std::optional<std::string> result = RunInChild([&] {
        SaveImage huge;
        CaptureMessenger quiet;
        if (!LoadImage(huge, quiet, dir.File("huge.gs0")).ok())
            return std::string("refused");
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const bool found = FindName(ScanRange(huge), "BOWIE", 0).has_value();
        return std::to_string(ScanRange(huge).size()) + " " +
               std::to_string(usage.ru_maxrss / 1024) + " " + (found ? "found" : "none");
    });
    ASSERT_TRUE(result);
    std::istringstream fields(*result);
    std::uintmax_t size = 0, peak_mib = 0;
    std::string search;
    fields >> size >> peak_mib >> search;
    EXPECT_EQ(size, kSize) << *result;
    EXPECT_EQ(search, "none");
    std::cout << "1 GiB file: loaded, peak resident memory " << peak_mib << " MiB\n";
    // The image and the test program, never a second copy of the data.
    EXPECT_LT(peak_mib, kSize / (1024 * 1024) + 256);
}

// A file larger than the memory there is fails to load like any file that
// cannot be read: the user is told, the file leaves the Recent list, and the
// editor goes on (it used to abort, and with AUTORECENT at every start). The
// child's address space is limited, so that the outcome does not depend on
// this machine's memory.
TEST_F(ImageInputTest, AFileTooLargeForTheMemoryIsRefusedNotFatal)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
    constexpr rlim_t kAddressSpace = rlim_t{8} << 30;
    const std::string path = dir.File("huge.gs0");
    dir.Write("huge.gs0", {});
    fs::resize_file(path, std::uintmax_t{64} << 30); // sparse: costs no disk
    dir.Write("slot.gs0", Sf2Image());
    const std::optional<std::string> result = RunInChild([&] {
        const rlimit limit{kAddressSpace, kAddressSpace};
        setrlimit(RLIMIT_AS, &limit);
        Open(dir.File("slot.gs0"));
        log.clear();
        Open(path);
        std::string text;
        for (const Shown &shown : messenger.shown)
            text += shown.caption + ": " + shown.text + "\n";
        for (const std::string &entry : log)
            text += entry + "\n";
        return text + (image.loaded ? "loaded" : "not loaded") + " " +
               std::to_string(image.bytes.size());
    });
    ASSERT_TRUE(result) << "the load of a huge file ended the process";
    EXPECT_EQ(*result, "Load: Error Opening '" + path + "'\nRemoveRecent " + path +
                           "\nUpdateTitle\nloaded " + std::to_string(Sf2Image().size()));
}

// A 25-byte rzip file that claims one 64 MiB chunk used to cost those 64 MiB
// before its single byte of zlib stream was read. The child may map only
// 16 MiB more than it has, so a load that sizes its buffer from the claim
// ends the child instead of refusing the file.
TEST_F(ImageInputTest, ACompressedFileCostsMemoryForWhatItHoldsNotForWhatItClaims)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
    std::vector<std::uint8_t> rzip = Bytes(std::string_view("#RZIPv\x01#", 8));
    AppendLe(rzip, kMaxDecodedSize, 4); // chunk size
    AppendLe(rzip, kMaxDecodedSize, 8); // total size
    AppendLe(rzip, 1, 4);               // the chunk's compressed length
    rzip.push_back(0x78);               // the first byte of a zlib header
    dir.Write("claims.gs0", rzip);
    const std::optional<std::string> shown = RunInChild([&] {
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (16 << 20);
        const rlimit address_space{limit, limit};
        setrlimit(RLIMIT_AS, &address_space);
        CaptureMessenger child_messenger;
        SaveImage claims;
        if (LoadImage(claims, child_messenger, dir.File("claims.gs0")).ok())
            return std::string("loaded");
        return child_messenger.shown.at(0).text;
    });
    ASSERT_TRUE(shown) << "the load ran out of memory";
    EXPECT_EQ(*shown, "Error Opening '" + dir.File("claims.gs0") +
                          "': rzip chunk 1: zlib stream is cut short");
}

TEST_F(ImageInputTest, PathsThatNameNoRegularFileAreRefused)
{
    dir.Write("slot.gs0", Sf2Image());
    Open(dir.File("slot.gs0"));
    const std::vector<std::uint8_t> edited = image.bytes;
    fs::create_directory(dir.File("folder.gs0"));
    ASSERT_EQ(mkfifo(dir.File("pipe.gs0").c_str(), 0600), 0);
    for (const std::string &path : {dir.File("folder.gs0"), dir.File("pipe.gs0")}) {
        SCOPED_TRACE(path);
        messenger.shown.clear();
        Open(path);
        EXPECT_EQ(messenger.shown, Refused("Error Opening", path, "Load"));
        EXPECT_EQ(image.bytes, edited); // the previous file stays on screen
        const std::optional<FileLock> lock = LockFile(path, std::chrono::milliseconds(0));
        EXPECT_TRUE(lock && !lock->Held());
    }
    // Save As onto a folder, a pipe, or a file in a folder where nothing can be created.
    for (const std::string &path :
         {dir.File("folder.gs0"), dir.File("pipe.gs0"), std::string("/proc/version")}) {
        SCOPED_TRACE(path);
        messenger.shown.clear();
        EXPECT_FALSE(WriteImage(LoadedImage(edited), messenger, path).ok());
        EXPECT_EQ(messenger.shown, Refused("Error Saving", path, "Save"));
    }
    EXPECT_TRUE(fs::is_empty(dir.File("folder.gs0")));
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"slot.gs0", "folder.gs0", "pipe.gs0"}));
}

// Root may open any file, so the check runs as "nobody" when the tests run as root.
TEST_F(ImageInputTest, AReadOnlyFileIsRefusedAndKeptAsItWas)
{
    if (geteuid() == 0 && !CanDropToNobody())
        GTEST_SKIP() << "running as root without a \"nobody\" user to check as";
    const std::vector<std::uint8_t> bytes = Sf2Image();
    dir.Write("locked.gs0", bytes);
    fs::permissions(dir.File("locked.gs0"), fs::perms::owner_read | fs::perms::others_read);
    OpenFolderToNobody(dir.File(""));
    const std::optional<std::string> shown = RunInChild(
        [&] {
            CaptureMessenger child_messenger;
            SaveImage locked;
            const std::optional<FileLock> lock =
                LockFile(dir.File("locked.gs0"), std::chrono::milliseconds(0));
            if (!lock || lock->Held())
                return std::string("read-only file locked");
            const bool loaded = LoadImage(locked, child_messenger, dir.File("locked.gs0")).ok();
            const bool written =
                WriteImage(LoadedImage({1, 2, 3}), child_messenger, dir.File("locked.gs0")).ok();
            if (loaded || written)
                return std::string("read-only file loaded or written");
            std::string texts;
            for (const Shown &s : child_messenger.shown)
                texts += s.caption + ": " + s.text + "\n";
            return texts;
        },
        ChildUser::AsUnprivileged);
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, "Load: Error Opening '" + dir.File("locked.gs0") + "'\nSave: Error Saving '" +
                          dir.File("locked.gs0") + "'\n");
    EXPECT_EQ(dir.Read("locked.gs0"), bytes);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"locked.gs0"});
}

TEST_F(ImageInputTest, SavingAfterTheFileVanishedWritesTheEditsToItsPath)
{
    dir.Write("slot.gs0", Sf2Image());
    Open(dir.File("slot.gs0"));
    ASSERT_TRUE(WriteGold(image, roster, 4242));
    fs::remove(dir.File("slot.gs0"));
    Save();
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_EQ(dir.Read("slot.gs0"), image.bytes);
}

TEST_F(ImageInputTest, SavingAfterTheFileBecameAFolderOrLostItsFolderIsRefused)
{
    fs::create_directory(dir.File("sub"));
    dir.Write("sub/slot.gs0", Sf2Image());
    dir.Write("slot.gs0", Sf2Image());

    Open(dir.File("slot.gs0"));
    fs::remove(dir.File("slot.gs0"));
    fs::create_directory(dir.File("slot.gs0"));
    Save();
    EXPECT_EQ(messenger.shown, Refused("Error Saving", dir.File("slot.gs0"), "Save"));
    EXPECT_TRUE(fs::is_directory(dir.File("slot.gs0")));

    messenger.shown.clear();
    Open(dir.File("sub/slot.gs0"));
    fs::remove_all(dir.File("sub"));
    Save();
    EXPECT_EQ(messenger.shown, Refused("Error Saving", dir.File("sub/slot.gs0"), "Save"));
    EXPECT_EQ(dir.Names(), std::set<std::string>{"slot.gs0"});
}

// Each folder name stays within the usual 255-byte limit of one component.
std::string NestedPath(const TempDir &dir, std::size_t length)
{
    std::string path = dir.File("");
    while (path.size() + 101 < length) {
        path += std::string(100, 'd') + '/';
        fs::create_directory(path);
    }
    return path + std::string(length - path.size() - 4, 'f') + ".gs0";
}

TEST_F(ImageInputTest, A600CharacterPathWorksAndA9000CharacterOneIsRefused)
{
    const std::string long_path = NestedPath(dir, 600);
    ASSERT_EQ(long_path.size(), 600u);
    {
        std::ofstream(long_path, std::ios::binary)
            .write(reinterpret_cast<const char *>(Sf2Image().data()), kGensImageSize);
    }
    Open(long_path);
    ASSERT_TRUE(image.loaded);
    EXPECT_EQ(roster.base, kSf2RosterBase);
    ASSERT_TRUE(WriteGold(image, roster, 77));
    Save();
    EXPECT_TRUE(messenger.shown.empty());
    SaveImage again;
    ASSERT_TRUE(LoadImage(again, messenger, long_path).ok());
    EXPECT_EQ(again.bytes, image.bytes);

    const std::string too_long = dir.File(std::string(9000, 'x') + ".gs0");
    Open(too_long);
    EXPECT_EQ(messenger.shown, Refused("Error Opening", too_long, "Load"));
    messenger.shown.clear();
    EXPECT_FALSE(WriteImage(again, messenger, too_long).ok());
    EXPECT_EQ(messenger.shown, Refused("Error Saving", too_long, "Save"));
}

TEST_F(ImageInputTest, NamesWithBytesBeyondAsciiOpenAndSave)
{
    for (const char *name : {"sl\xE9t.gs0", "sl\xC3\xB6t.gs0", "\x80\x9F\xA0\xFF.gs0"}) {
        SCOPED_TRACE(name);
        dir.Write(name, Sf2Image());
        Open(dir.File(name));
        ASSERT_TRUE(image.loaded);
        EXPECT_EQ(roster.base, kSf2RosterBase);
        ASSERT_TRUE(WriteGold(image, roster, 31337));
        Save();
        EXPECT_EQ(dir.Read(name), image.bytes);
        EXPECT_EQ(BaseName(dir.File(name)), name);
    }
    EXPECT_TRUE(messenger.shown.empty());
    EXPECT_EQ(dir.Names().size(), 3u);
}

} // namespace

} // namespace tavrel
