// The real file system's steps on POSIX systems: descriptors opened with the
// flags that keep pipes, devices and links out, the target's owner and mode
// carried over, unnamed temporary files where Linux has them.
#include "io/real_file_system.h"

#include "io/real_file_system_os.h"

#include <cerrno>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {

namespace {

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
    struct ::stat status;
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

} // namespace

std::filesystem::path SystemPath(const std::string &path)
{
    return path;
}

std::string PathBytes(const std::filesystem::path &path)
{
    return path.string();
}

std::optional<PathEntry> EntryAt(const std::filesystem::path &path, ReplaceTarget::Owner &owner)
{
    struct ::stat status;
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? std::optional(PathEntry::missing) : std::nullopt;
    if (S_ISLNK(status.st_mode))
        return PathEntry::link;
    if (!S_ISREG(status.st_mode)) {
        errno = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        return PathEntry::other;
    }
    owner = {.user = status.st_uid, .group = status.st_gid, .mode = status.st_mode & 07777};
    return PathEntry::file;
}

std::uint64_t ProcessId()
{
    return static_cast<std::uint64_t>(getpid());
}

std::FILE *RealFileSystem::OpenForUpdate(const std::string &path)
{
    return OpenRegular(path, O_RDWR, "r+b");
}

std::FILE *RealFileSystem::OpenForReading(const std::string &path)
{
    return OpenRegular(path, O_RDONLY, "rb");
}

std::FILE *RealFileSystem::OpenReplaced(const std::string &path)
{
    return OpenForReading(path);
}

// Only regular files are opened, whose length the system keeps: one call,
// where a seek to the end and back takes three.
std::optional<std::int64_t> RealFileSystem::Length(std::FILE *file)
{
    struct ::stat status;
    if (fstat(fileno(file), &status) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(status.st_size);
}

std::optional<FileStamp> RealFileSystem::Stamp(std::FILE *file)
{
    struct ::stat status;
    if (fstat(fileno(file), &status) != 0)
        return std::nullopt;
    return StampOf(status);
}

std::optional<FileStamp> RealFileSystem::StampAt(const std::string &path)
{
    struct ::stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return StampOf(status);
}

bool RealFileSystem::CanReplace(const ReplaceTarget &target)
{
    return !target.existing || access(target.path.c_str(), W_OK) == 0 || errno == ENOENT;
}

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

bool RealFileSystem::Resize(std::FILE *file, std::int64_t length)
{
    return std::fflush(file) == 0 && ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

bool FlushToDisk(std::FILE *file)
{
    return std::fflush(file) == 0 && !std::ferror(file) && fsync(fileno(file)) == 0;
}

// The stamp comes from the look at the file before its owner and mode change:
// neither changes the file, its length or the time it was written.
std::optional<FileStamp> RealFileSystem::TakeOwnership(const ReplaceTarget &target, std::FILE *file)
{
    const int descriptor = fileno(file);
    struct ::stat own;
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

// A failure here changes nothing the user could act on: the new file is
// already in place.
void RealFileSystem::SyncFolderOf(const std::string &path)
{
    const int descriptor = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

#ifdef __linux__
// One syncfs per file system that holds one of the folders.
bool RealFileSystem::SyncFileSystems(const std::vector<std::string> &folders)
{
    std::set<dev_t> flushed;
    bool ok = true;
    for (const std::string &folder : folders) {
        const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct ::stat status;
        if (descriptor < 0 || fstat(descriptor, &status) != 0)
            ok = false;
        else if (flushed.insert(status.st_dev).second)
            ok = syncfs(descriptor) == 0 && ok;
        if (descriptor >= 0)
            close(descriptor);
    }
    return ok;
}
#else
bool RealFileSystem::SyncFileSystems(const std::vector<std::string> &)
{
    sync();
    return true;
}
#endif

// "x": only a missing name is created; whatever is there is not opened for
// writing.
void CreateMissingFile(const std::string &path)
{
    if (std::FILE *created = std::fopen(path.c_str(), "wbx"))
        std::fclose(created);
}

FileResult RealFileSystem::Move(const std::string &from, const std::string &to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? FileResult::Ok()
                                                      : FileResult::Failed(errno);
}

} // namespace tavrel
