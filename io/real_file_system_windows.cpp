// The real file system's steps on Windows, through the C runtime: files are
// opened by stdio, and the system keeps no owner or mode bits that a replace
// would lose.
#include "io/real_file_system.h"

#include "io/real_file_system_os.h"

#include <cerrno>
#include <system_error>

#include <io.h>
#include <process.h>
#include <sys/stat.h>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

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

} // namespace

std::optional<PathEntry> EntryAt(const fs::path &path, ReplaceTarget::Owner &)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::is_symlink(status))
        return PathEntry::link;
    if (!fs::exists(status))
        return PathEntry::missing;
    return fs::is_regular_file(status) ? PathEntry::file : PathEntry::other;
}

std::uint64_t ProcessId()
{
    return static_cast<std::uint64_t>(_getpid());
}

std::FILE *RealFileSystem::OpenForUpdate(const std::string &path)
{
    return OpenRegular(path, "r+b");
}

std::FILE *RealFileSystem::OpenForReading(const std::string &path)
{
    return OpenRegular(path, "rb");
}

// The C runtime opens files without FILE_SHARE_DELETE, and a file open that
// way keeps MoveFileEx from replacing it.
std::FILE *RealFileSystem::OpenReplaced(const std::string &)
{
    return nullptr;
}

std::optional<std::int64_t> RealFileSystem::Length(std::FILE *file)
{
    if (_fseeki64(file, 0, SEEK_END) != 0)
        return std::nullopt;
    const std::int64_t length = _ftelli64(file);
    if (length < 0 || _fseeki64(file, 0, SEEK_SET) != 0)
        return std::nullopt;
    return length;
}

std::optional<FileStamp> RealFileSystem::Stamp(std::FILE *file)
{
    struct _stat64 status;
    if (_fstat64(_fileno(file), &status) != 0)
        return std::nullopt;
    return StampOf(status);
}

std::optional<FileStamp> RealFileSystem::StampAt(const std::string &path)
{
    struct _stat64 status;
    if (_stat64(path.c_str(), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
        return std::nullopt;
    return StampOf(status);
}

bool RealFileSystem::CanReplace(const ReplaceTarget &target)
{
    return !target.existing || _access(target.path.c_str(), 2) == 0 || errno == ENOENT;
}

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

bool RealFileSystem::Resize(std::FILE *file, std::int64_t length)
{
    return std::fflush(file) == 0 && _chsize_s(_fileno(file), length) == 0;
}

bool FlushToDisk(std::FILE *file)
{
    return std::fflush(file) == 0 && !std::ferror(file) && _commit(_fileno(file)) == 0;
}

std::optional<FileStamp> RealFileSystem::TakeOwnership(const ReplaceTarget &, std::FILE *file)
{
    return Stamp(file);
}

bool RealFileSystem::NameTemp(std::FILE *, const std::string &, std::string &temp_path)
{
    return !temp_path.empty();
}

// The C runtime opens no folder, so there is none to flush.
void RealFileSystem::SyncFolderOf(const std::string &) {}

// Windows cannot flush a volume; a batch there flushes each file instead.
bool RealFileSystem::SyncFileSystems(const std::vector<std::string> &)
{
    return true;
}

} // namespace tavrel
