#include "savefile/real_file_system.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// More hops than any sane chain of links; beyond it the chain is a loop.
constexpr int kMaxLinkHops = 40;
// Names tried for the temporary file before giving up.
constexpr int kTempAttempts = 100;

bool SeekTo(std::FILE *file, std::int64_t offset, int origin)
{
#ifdef _WIN32
    return _fseeki64(file, offset, origin) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), origin) == 0;
#endif
}

std::int64_t Tell(std::FILE *file)
{
#ifdef _WIN32
    return _ftelli64(file);
#else
    return static_cast<std::int64_t>(ftello(file));
#endif
}

// Makes a finished rename survive a crash; the new file is already in place, so
// a failure here changes nothing the user could act on.
void SyncFolderOf(const std::string &path)
{
#ifndef _WIN32
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = open(folder.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
#else
    (void)path;
#endif
}

// Save states are plain files: a device, a pipe or a /proc entry is never
// read as an image nor replaced by one.
bool IsRegularFile(const std::string &path)
{
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec));
}

} // namespace

std::FILE *RealFileSystem::OpenForUpdate(const std::string &path)
{
    return OpenPlainFile(path, "r+b");
}

std::FILE *RealFileSystem::OpenPlainFile(const std::string &path, const char *mode)
{
    if (!IsRegularFile(path)) {
        std::error_code ec;
        if (fs::is_directory(path, ec))
            errno = EISDIR;
        return nullptr;
    }
    std::FILE *file = std::fopen(path.c_str(), mode);
    // Unbuffered: reads go straight into the image, with no stdio copy.
    if (file)
        std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

std::optional<std::int64_t> RealFileSystem::Length(std::FILE *file)
{
    if (!SeekTo(file, 0, SEEK_END))
        return std::nullopt;
    const std::int64_t length = Tell(file);
    if (length < 0 || !SeekTo(file, 0, SEEK_SET))
        return std::nullopt;
    return length;
}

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

std::optional<std::string> RealFileSystem::ResolveLinks(const std::string &path)
{
    fs::path current(path);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec)))
            return current.string();
        const fs::path link = fs::read_symlink(current, ec);
        if (ec)
            return std::nullopt;
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return std::nullopt;
}

bool RealFileSystem::CanReplace(const std::string &path)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return false;
#ifdef _WIN32
    return _access(path.c_str(), 2) == 0 || errno == ENOENT;
#else
    return access(path.c_str(), W_OK) == 0 || errno == ENOENT;
#endif
}

std::FILE *RealFileSystem::CreateTemp(const std::string &target, std::string &temp_path)
{
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        temp_path = target + ".tmp" + std::to_string(attempt);
        // "x": never reuse a file that is already there.
        if (std::FILE *file = std::fopen(temp_path.c_str(), "wbx"))
            return file;
        if (errno != EEXIST)
            break;
    }
    temp_path.clear();
    return nullptr;
}

bool RealFileSystem::Write(std::FILE *file, std::span<const std::uint8_t> data)
{
    // fwrite may not be handed the null data of an empty image.
    return data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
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

bool RealFileSystem::Close(std::FILE *file)
{
    return std::fclose(file) == 0;
}

bool RealFileSystem::CopyPermissions(const std::string &from, const std::string &to)
{
    std::error_code ec;
    const fs::file_status status = fs::status(from, ec);
    if (status.type() == fs::file_type::not_found)
        return true;
    if (ec)
        return false;
    fs::permissions(to, status.permissions(), fs::perm_options::replace, ec);
    return !ec;
}

bool RealFileSystem::Rename(const std::string &from, const std::string &to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec)
        return false;
    SyncFolderOf(to);
    return true;
}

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
