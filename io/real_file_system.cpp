#include "io/real_file_system.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// More hops than any sane chain of links; beyond it the chain is a loop.
constexpr int kMaxLinkHops = 40;
// Names tried for a temporary file before giving up; with random names a
// clash is already rare.
constexpr int kTempAttempts = 100;
constexpr std::size_t kTempLetters = 8;

std::string FolderOf(const std::string &path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

std::string BesideTarget(const std::string &target, const std::string &name)
{
    return (fs::path(FolderOf(target)) / name).string();
}

// Where the link at path points; none when it cannot be read.
std::optional<fs::path> LinkTarget(const fs::path &path)
{
    std::error_code ec;
    const fs::path link = fs::read_symlink(path, ec);
    if (ec)
        return std::nullopt;
    return link.is_absolute() ? link : path.parent_path() / link;
}

enum class Entry { missing, link, file, other };

#ifdef _WIN32
// What stands at path itself, a link not followed. Windows keeps no owner or
// mode bits that a replace would lose.
std::optional<Entry> Look(const fs::path &path, ReplaceTarget::Owner &)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::is_symlink(status))
        return Entry::link;
    if (!fs::exists(status))
        return Entry::missing;
    return fs::is_regular_file(status) ? Entry::file : Entry::other;
}
#else
// What stands at path itself, a link not followed, and the owner and mode of
// a file there; none when that cannot be told.
std::optional<Entry> Look(const fs::path &path, ReplaceTarget::Owner &owner)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? std::optional(Entry::missing) : std::nullopt;
    if (S_ISLNK(status.st_mode))
        return Entry::link;
    if (!S_ISREG(status.st_mode)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return Entry::other;
    }
    owner = {.user = status.st_uid, .group = status.st_gid, .mode = status.st_mode & 07777};
    return Entry::file;
}
#endif

#ifdef _WIN32
bool IsRegularFile(const std::string &path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec));
}

std::FILE *OpenRegular(const std::string &path, const char *mode)
{
    if (!IsRegularFile(path))
        return nullptr;
    std::FILE *file = std::fopen(path.c_str(), mode);
    if (file)
        std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}
#else
// Unbuffered: reads go straight into the image and writes straight to the
// file, with no stdio copy.
std::FILE *Stream(int descriptor, const char *mode)
{
    std::FILE *file = fdopen(descriptor, mode);
    if (!file) {
        close(descriptor);
        return nullptr;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

// Save states are plain files: a device, a pipe or a folder is never read as
// an image nor written over. The stat first keeps devices from being opened
// at all; opening without blocking and looking at what was opened catches a
// pipe put in place in between, whose open would otherwise wait for a writer.
// A regular file ignores the flag, so it stays.
std::FILE *OpenRegular(const std::string &path, int flags, const char *mode)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return nullptr;
    if (!S_ISREG(status.st_mode)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    const int descriptor = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        errno = EINVAL;
        return nullptr;
    }
    return Stream(descriptor, mode);
}

#ifdef O_TMPFILE
// An unnamed file is named through /proc at the end; without /proc it could
// never be.
bool CanNameUnnamedFiles()
{
    static const bool can = access("/proc/self/fd", X_OK) == 0;
    return can;
}
#endif
#endif

} // namespace

std::string TempFileName()
{
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random([] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
#ifdef _WIN32
        const auto process = _getpid();
#else
        const auto process = getpid();
#endif
        std::seed_seq seed{static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(process)};
        return std::mt19937_64(seed);
    }());
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string name = "tavrel-";
    for (std::size_t i = 0; i < kTempLetters; ++i)
        name += kLetters[pick(random)];
    return name + ".tmp";
}

std::FILE *RealFileSystem::OpenForUpdate(const std::string &path)
{
#ifdef _WIN32
    return OpenRegular(path, "r+b");
#else
    return OpenRegular(path, O_RDWR, "r+b");
#endif
}

std::FILE *RealFileSystem::OpenForReading(const std::string &path)
{
#ifdef _WIN32
    return OpenRegular(path, "rb");
#else
    return OpenRegular(path, O_RDONLY, "rb");
#endif
}

#ifdef _WIN32
std::optional<std::int64_t> RealFileSystem::Length(std::FILE *file)
{
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return std::nullopt;
    const std::int64_t length = _ftelli64(file);
    if (length < 0 || _fseeki64(file, 0, SEEK_SET) != 0)
        return std::nullopt;
    return length;
}
#else
// Only regular files are opened, whose length the system keeps: one call,
// where a seek to the end and back takes three.
std::optional<std::int64_t> RealFileSystem::Length(std::FILE *file)
{
    struct stat status;
    if (fstat(fileno(file), &status) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(status.st_size);
}
#endif

bool RealFileSystem::Read(std::FILE *file, std::span<std::uint8_t> into)
{
    std::size_t done = 0;
    while (done < into.size()) {
        const std::size_t got = std::fread(into.data() + done, 1, into.size() - done, file);
        if (got == 0)
            return false;
        done += got;
    }
    return true;
}

std::optional<FileStamp> RealFileSystem::Stamp(std::FILE *file)
{
#ifdef _WIN32
    struct _stat64 status;
    if (_fstat64(_fileno(file), &status) != 0)
        return std::nullopt;
#else
    struct stat status;
    if (fstat(fileno(file), &status) != 0)
        return std::nullopt;
#endif
    return StampOf(status);
}

std::optional<FileStamp> RealFileSystem::StampAt(const std::string &path)
{
#ifdef _WIN32
    struct _stat64 status;
    if (_stat64(path.c_str(), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
        return std::nullopt;
#else
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
#endif
    return StampOf(status);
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
    fs::path current(path);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        ReplaceTarget::Owner owner;
        const std::optional<Entry> entry = Look(current, owner);
        if (!entry || *entry == Entry::other)
            return std::nullopt;
        if (*entry != Entry::link)
            return ReplaceTarget{.path = current.string(),
                                 .existing =
                                     *entry == Entry::file ? std::optional(owner) : std::nullopt};
        const std::optional<fs::path> next = LinkTarget(current);
        if (!next)
            return std::nullopt;
        current = *next;
    }
    return std::nullopt;
}

bool RealFileSystem::CanReplace(const ReplaceTarget &target)
{
    if (!target.existing)
        return true;
#ifdef _WIN32
    return _access(target.path.c_str(), 2) == 0 || errno == ENOENT;
#else
    return access(target.path.c_str(), W_OK) == 0 || errno == ENOENT;
#endif
}

#ifdef _WIN32
std::FILE *RealFileSystem::CreateTemp(const ReplaceTarget &target, std::string &temp_path)
{
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        temp_path = BesideTarget(target.path, TempFileName());
        // "x": never reuse a file that is already there.
        if (std::FILE *file = std::fopen(temp_path.c_str(), "wbx"))
            return file;
        if (errno != EEXIST)
            break;
    }
    temp_path.clear();
    return nullptr;
}
#else
// Private until TakeOwnership gives it the target's bits, so that a save
// killed half-way never leaves a readable copy of a private file. A file
// that is new anyway is created as any new file is.
std::FILE *RealFileSystem::CreateTemp(const ReplaceTarget &target, std::string &temp_path)
{
    const mode_t mode = target.existing ? 0600 : 0666;
    temp_path.clear();
#ifdef O_TMPFILE
    if (temps_ == Temps::Unnamed && CanNameUnnamedFiles()) {
        const int descriptor =
            open(FolderOf(target.path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (descriptor >= 0)
            return Stream(descriptor, "wb");
        // Older kernels and some file systems have no unnamed files: a named one does.
    }
#endif
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        temp_path = BesideTarget(target.path, TempFileName());
        // Never reuse nor follow anything that is already there.
        const int descriptor =
            open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor >= 0)
            return Stream(descriptor, "wb");
        if (errno != EEXIST)
            break;
    }
    temp_path.clear();
    return nullptr;
}
#endif

bool RealFileSystem::Write(std::FILE *file, std::span<const std::uint8_t> data)
{
    // fwrite may not be handed the null data of an empty image.
    return data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
}

bool RealFileSystem::Resize(std::FILE *file, std::int64_t length)
{
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return _chsize_s(_fileno(file), length) == 0;
#else
    return ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
#endif
}

bool FlushToDisk(std::FILE *file)
{
    if (std::fflush(file) != 0 || std::ferror(file))
        return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

bool RealFileSystem::Sync(std::FILE *file)
{
    return FlushToDisk(file);
}

#ifdef _WIN32
// Windows keeps no owner or mode bits that a replace would lose.
std::optional<FileStamp> RealFileSystem::TakeOwnership(const ReplaceTarget &, std::FILE *file)
{
    return Stamp(file);
}

bool RealFileSystem::NameTemp(std::FILE *, const std::string &, std::string &temp_path)
{
    return !temp_path.empty();
}
#else
// The stamp comes from the look at the file before its owner and mode change:
// neither changes the file, its length or the time it was written.
std::optional<FileStamp> RealFileSystem::TakeOwnership(const ReplaceTarget &target, std::FILE *file)
{
    const int descriptor = fileno(file);
    struct stat own;
    if (fstat(descriptor, &own) != 0)
        return std::nullopt;
    if (!target.existing)
        return StampOf(own);
    const ReplaceTarget::Owner &wanted = *target.existing;
    // Only root may give a file away, so anyone else's save leaves the file
    // theirs, as any program that replaces a file does; the group still
    // follows when they belong to it.
    if ((own.st_uid != wanted.user || own.st_gid != wanted.group) &&
        fchown(descriptor, wanted.user, wanted.group) != 0 &&
        fchown(descriptor, static_cast<uid_t>(-1), wanted.group) != 0) {
        // Keeping the file as this user's is what a save always did.
    }
    // After fchown, which clears the set-user-ID and set-group-ID bits.
    if (fchmod(descriptor, static_cast<mode_t>(wanted.mode)) != 0)
        return std::nullopt;
    return StampOf(own);
}

bool RealFileSystem::NameTemp(std::FILE *file, const std::string &target, std::string &temp_path)
{
    if (!temp_path.empty())
        return true;
#ifdef O_TMPFILE
    const std::string self = "/proc/self/fd/" + std::to_string(fileno(file));
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        std::string name = BesideTarget(target, TempFileName());
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp_path = std::move(name);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
#else
    (void)file;
    (void)target;
#endif
    return false;
}
#endif

bool RealFileSystem::Close(std::FILE *file)
{
    return std::fclose(file) == 0;
}

FileResult RealFileSystem::Rename(const std::string &from, const std::string &to,
                                  const std::optional<FileStamp> &expected)
{
    if (expected && StampAt(to) != expected)
        return FileResult::Changed();
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec ? FileResult::Failed(ec.value()) : FileResult::Ok();
}

// A failure here changes nothing the user could act on: the new file is
// already in place.
void RealFileSystem::SyncFolderOf(const std::string &path)
{
#ifndef _WIN32
    const int descriptor = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
#else
    (void)path;
#endif
}

#ifdef __linux__
// One syncfs per file system that holds one of the folders.
bool RealFileSystem::SyncFileSystems(const std::vector<std::string> &folders)
{
    std::set<dev_t> flushed;
    bool ok = true;
    for (const std::string &folder : folders) {
        const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat status;
        if (descriptor < 0 || fstat(descriptor, &status) != 0)
            ok = false;
        else if (flushed.insert(status.st_dev).second)
            ok = syncfs(descriptor) == 0 && ok;
        if (descriptor >= 0)
            close(descriptor);
    }
    return ok;
}
#elif !defined(_WIN32)
bool RealFileSystem::SyncFileSystems(const std::vector<std::string> &)
{
    sync();
    return true;
}
#else
// Windows cannot flush a volume; a batch there flushes each file instead.
bool RealFileSystem::SyncFileSystems(const std::vector<std::string> &)
{
    return true;
}
#endif

void RealFileSystem::Remove(const std::string &path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

FileSystem &DiskFileSystem()
{
    static RealFileSystem files;
    return files;
}
