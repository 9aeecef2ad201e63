#include "cli/batched_file_system.h"

#include <filesystem>
#include <set>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string FolderOf(const std::string &path)
{
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

#ifdef __linux__
// One syncfs per file system that holds one of the folders.
bool FlushFoldersToDisk(const std::set<std::string> &folders)
{
    std::set<dev_t> flushed;
    bool ok = true;
    for (const std::string &folder : folders) {
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        struct stat status;
        if (fd < 0 || fstat(fd, &status) != 0)
            ok = false;
        else if (flushed.insert(status.st_dev).second)
            ok = syncfs(fd) == 0 && ok;
        if (fd >= 0)
            close(fd);
    }
    return ok;
}
#elif !defined(_WIN32)
bool FlushFoldersToDisk(const std::set<std::string> &)
{
    sync();
    return true;
}
#else
// Windows cannot flush a volume; each file was flushed by Sync instead.
bool FlushFoldersToDisk(const std::set<std::string> &)
{
    return true;
}
#endif

} // namespace

bool BatchedFileSystem::Sync(std::FILE *file)
{
#ifdef _WIN32
    return RealFileSystem::Sync(file);
#else
    return std::fflush(file) == 0;
#endif
}

bool BatchedFileSystem::Rename(const std::string &from, const std::string &to)
{
    renames_.push_back({from, to});
    return true;
}

std::vector<bool> BatchedFileSystem::Commit()
{
    std::set<std::string> folders;
    for (const HeldRename &rename : renames_)
        folders.insert(FolderOf(rename.to));
    // Nothing is renamed unless every new content is on the disk first.
    const bool flushed = FlushFoldersToDisk(folders);
    std::vector<bool> done;
    for (const HeldRename &rename : renames_) {
        std::error_code ec;
        if (flushed)
            fs::rename(rename.from, rename.to, ec);
        done.push_back(flushed && !ec);
        if (!done.back())
            Remove(rename.from);
    }
    // The renames are in place either way; a failure here changes nothing
    // the user could act on.
    FlushFoldersToDisk(folders);
    renames_.clear();
    return done;
}
