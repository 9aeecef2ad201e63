/*
 * Real file-system steps shared by every platform: resolving links to the file a replace lands on,
 * naming temporary files, full reads and writes, the version-checked rename, and making and
 * listing folders. Opening, stamping and the rename itself are reached through SystemPath, EntryAt
 * and Move. Rename runs the version check, the stamp of the new file and the move in that order,
 * holding the old file open around them where the system allows it.
 */
#include "io/real_file_system.h"

#include "io/real_file_system_os.h"
#include "io/replace_file.h"
#include "io/version_check.h"

#include <cerrno>
#include <chrono>
#include <random>
#include <string_view>
#include <system_error>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

// More hops than any sane chain of links; beyond it the chain is a loop.
constexpr int kMaxLinkHops = 40;
constexpr std::size_t kTempLetters = 8;

// Where the link at path points; none when it cannot be read.
std::optional<fs::path> LinkTarget(const fs::path &path)
{
    std::error_code ec;
    const fs::path link = fs::read_symlink(path, ec);
    if (ec)
        return std::nullopt;
    // A relative link counts from the link's own folder: 'saves/slot' pointing to '../real/slot'
    // gives 'saves/../real/slot', left unnormalised.
    return link.is_absolute() ? link : path.parent_path() / link;
}

} // namespace

std::string FolderOf(const std::string &path)
{
    const fs::path folder = SystemPath(path).parent_path();
    // A bare name such as 'slot.sav' has an empty parent, hence '.'.
    return folder.empty() ? std::string(".") : PathBytes(folder);
}

std::string BesideTarget(const std::string &target, const std::string &name)
{
    return PathBytes(SystemPath(FolderOf(target)) / SystemPath(name));
}

std::string TempFileName()
{
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The generator is seeded once per process from the clock and the process number, so two
    // processes starting in the same tick still draw different names.
    static std::mt19937_64 random([] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        std::seed_seq seed{static_cast<std::uint64_t>(now), ProcessId()};
        return std::mt19937_64(seed);
    }());
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string name = "tavrel-";
    for (std::size_t i = 0; i < kTempLetters; ++i)
        name += kLetters[pick(random)];
    return name + ".tmp";
}

bool RealFileSystem::Read(std::FILE *file, std::span<std::uint8_t> into)
{
    std::size_t done = 0;
    while (done < into.size()) {
        // A return of 0, at end of file or on error, fails the whole read, so a file shorter than
        // into is never half-accepted; an empty into succeeds without reading.
        const std::size_t got = std::fread(into.data() + done, 1, into.size() - done, file);
        if (got == 0)
            return false;
        done += got;
    }
    return true;
}

std::optional<FileLock> RealFileSystem::Lock(const std::string &path)
{
    return LockFile(path, kLockWait);
}

std::optional<FileLock> RealFileSystem::TryLock(const std::string &path)
{
    return LockFile(path, std::chrono::milliseconds(0));
}

std::optional<ReplaceTarget> RealFileSystem::FindTarget(const std::string &path)
{
    fs::path current = SystemPath(path);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        ReplaceTarget::Owner owner;
        const std::optional<PathEntry> entry = EntryAt(current, owner);
        if (!entry || *entry == PathEntry::other)
            return std::nullopt;
        // The path returned is the last link's destination, so a replace writes there and leaves
        // the links in place; a missing destination has no owner to carry over.
        if (*entry != PathEntry::link)
            return ReplaceTarget{.path = PathBytes(current),
                                 .existing = *entry == PathEntry::file ? std::optional(owner)
                                                                       : std::nullopt};
        const std::optional<fs::path> next = LinkTarget(current);
        if (!next)
            return std::nullopt;
        current = *next;
    }
    return std::nullopt;
}

bool RealFileSystem::Write(std::FILE *file, std::span<const std::uint8_t> data)
{
    // fwrite may not be handed the null data of an empty image.
    return data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
}

bool RealFileSystem::Sync(std::FILE *file)
{
    return FlushToDisk(file);
}

bool RealFileSystem::Close(std::FILE *file)
{
    return std::fclose(file) == 0;
}

// The old file is held open from before the check until after the rename: a
// program that writes it in place between the two, as an emulator saving
// does, writes into the file the rename takes off the path, and its bytes
// are still there to be kept.
FileResult RealFileSystem::Rename(const std::string &from, const std::string &to,
                                  const std::optional<FileVersion> &expected)
{
    if (!expected)
        return Move(from, to);
    std::FILE *replaced = OpenReplaced(to);
    // Starts as Changed, so a failed version check reports that result without moving anything.
    FileResult result = FileResult::Changed();
    if (IsVersion(*this, to, *expected)) {
        // Taken before the move, after which from no longer names the file.
        const std::optional<FileStamp> ours = StampAt(from);
        result = Move(from, to);
        if (result.ok() && replaced)
            result = KeepWrittenMeanwhile(*this, replaced, *expected, to, ours);
    }
    if (replaced)
        (void)Close(replaced);
    return result;
}

void RealFileSystem::Remove(const std::string &path)
{
    std::error_code ec;
    fs::remove(SystemPath(path), ec);
}

bool RealFileSystem::MakeFolder(const std::string &path)
{
    std::error_code ec;
    if (path.empty() || fs::is_directory(path, ec))
        return !path.empty();
    const fs::path folder = fs::path(path).lexically_normal();
    const fs::path parent = folder.parent_path();
    // Parents are made first; the root is its own parent, which ends the recursion.
    if (!parent.empty() && parent != folder && !MakeFolder(parent.string()))
        return false;
    // Another process making the folder meanwhile is accepted as long as a folder is there;
    // ENOTDIR covers a non-folder standing at the path with no error code.
    if (!fs::create_directory(folder, ec)) {
        const int error = ec.value();
        if (!fs::is_directory(folder, ec)) {
            errno = error != 0 ? error : ENOTDIR;
            return false;
        }
    }
    // Sets owner-only read, write and search (0700), replacing the default bits; a failure here is
    // ignored.
    fs::permissions(folder, fs::perms::owner_all, ec);
    return true;
}

std::optional<std::vector<std::string>> RealFileSystem::ListFolder(const std::string &path)
{
    std::error_code ec;
    // A missing folder lists as empty; only a failed check gives none.
    if (!fs::exists(path, ec))
        return ec ? std::nullopt : std::optional(std::vector<std::string>());
    std::vector<std::string> names;
    for (fs::directory_iterator entry(path, ec), end; !ec && entry != end; entry.increment(ec))
        names.push_back(entry->path().filename().string());
    if (ec) {
        errno = ec.value();
        return std::nullopt;
    }
    return names;
}

FileSystem &DiskFileSystem()
{
    // One shared instance with unnamed temporary files, built on the first call.
    static RealFileSystem files;
    return files;
}

} // namespace tavrel
