// The real file system's steps on Windows, through the wide calls: paths are
// UTF-8 and reach the system as UTF-16, every file is opened sharing reading,
// writing and deleting, and the system keeps no owner or mode bits that a
// replace would lose (a new file takes its folder's permissions).
#include "io/real_file_system.h"

#include "io/real_file_system_os.h"
#include "io/windows_files.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

// FileRenameInfoEx, which MinGW's headers declare only for a version number
// of another form.
constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

HANDLE HandleOf(std::FILE *file)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

// A new file, never one that is already there; null with errno EEXIST when
// one is.
std::FILE *CreateNew(const std::string &path)
{
    HANDLE handle = CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        KeepLastError();
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
    std::FILE *file = descriptor < 0 ? nullptr : _fdopen(descriptor, "w+b");
    if (!file) {
        if (descriptor < 0)
            CloseHandle(handle);
        else
            _close(descriptor);
        DeleteFileW(WidePath(path).c_str());
        errno = EIO;
    }
    return file;
}

// Renames from over to with the file system's POSIX semantics (NTFS since
// Windows 10), under which a file that other programs hold open, sharing
// deletion, is replaced as well, and flushes the rename to the disk. The
// system's error, ERROR_SUCCESS when it worked; none where the system has no
// such rename.
std::optional<DWORD> PosixRename(const std::wstring &from, const std::wstring &to)
{
    HANDLE handle = CreateFileW(from.c_str(), DELETE | GENERIC_WRITE | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError();
    const std::size_t name_bytes = to.size() * sizeof(wchar_t);
    std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
    auto *info = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(info->FileName, to.c_str(), name_bytes);
    std::optional<DWORD> error = ERROR_SUCCESS;
    if (!SetFileInformationByHandle(handle, kRenameInfoEx, info, static_cast<DWORD>(buffer.size())))
        error = GetLastError();
    else if (!FlushFileBuffers(handle))
        error = GetLastError();
    CloseHandle(handle);
    if (*error == ERROR_INVALID_PARAMETER || *error == ERROR_NOT_SUPPORTED ||
        *error == ERROR_INVALID_FUNCTION || *error == ERROR_CALL_NOT_IMPLEMENTED)
        return std::nullopt;
    return error;
}

} // namespace

fs::path SystemPath(const std::string &path)
{
    return WidePath(path);
}

std::string PathBytes(const fs::path &path)
{
    return Utf8Path(path.wstring());
}

std::optional<PathEntry> EntryAt(const fs::path &path, ReplaceTarget::Owner &)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return PathEntry::missing;
        KeepLastError();
        return std::nullopt;
    }
    // Reparse points are not followed: most are no links (files kept in the
    // cloud, say), and a file that is one is replaced where it stands.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        errno = EISDIR;
        return PathEntry::other;
    }
    return PathEntry::file;
}

std::uint64_t ProcessId()
{
    return GetCurrentProcessId();
}

std::FILE *RealFileSystem::OpenForUpdate(const std::string &path)
{
    return OpenExisting(path, true);
}

std::FILE *RealFileSystem::OpenForReading(const std::string &path)
{
    return OpenExisting(path, false);
}

// Only a rename with POSIX semantics replaces a file held open; elsewhere the
// open file would make the rename fail.
std::FILE *RealFileSystem::OpenReplaced(const std::string &)
{
    return nullptr;
}

std::optional<std::int64_t> RealFileSystem::Length(std::FILE *file)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(HandleOf(file), &size)) {
        KeepLastError();
        return std::nullopt;
    }
    return size.QuadPart;
}

std::optional<FileStamp> RealFileSystem::Stamp(std::FILE *file)
{
    return StampOfStream(file);
}

std::optional<FileStamp> RealFileSystem::StampAt(const std::string &path)
{
    return StampOfPath(path);
}

bool RealFileSystem::CanReplace(const ReplaceTarget &target)
{
    if (!target.existing)
        return true;
    const DWORD attributes = GetFileAttributesW(WidePath(target.path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        KeepLastError();
        return errno == ENOENT;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        errno = EACCES;
        return false;
    }
    return true;
}

std::FILE *RealFileSystem::CreateTemp(const ReplaceTarget &target, std::string &temp_path)
{
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        temp_path = BesideTarget(target.path, TempFileName());
        if (std::FILE *file = CreateNew(temp_path))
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
    if (std::fflush(file) != 0 || std::ferror(file))
        return false;
    if (!FlushFileBuffers(HandleOf(file))) {
        KeepLastError();
        return false;
    }
    return true;
}

std::optional<FileStamp> RealFileSystem::TakeOwnership(const ReplaceTarget &, std::FILE *file)
{
    return Stamp(file);
}

bool RealFileSystem::NameTemp(std::FILE *, const std::string &, std::string &temp_path)
{
    return !temp_path.empty();
}

// A rename is written through to the disk by Move itself.
void RealFileSystem::SyncFolderOf(const std::string &) {}

// Windows cannot flush a volume; a batch there flushes each file instead.
bool RealFileSystem::SyncFileSystems(const std::vector<std::string> &)
{
    return true;
}

// The C runtime's fopen knows no "x", and would empty the file.
void CreateMissingFile(const std::string &path)
{
    if (std::FILE *created = CreateNew(path))
        std::fclose(created);
}

// In one step, the old file never removed first: a rename with POSIX
// semantics where the file system has it, else MoveFileEx, which returns once
// the rename is on the disk.
FileResult RealFileSystem::Move(const std::string &from, const std::string &to)
{
    const std::wstring wide_from = WidePath(from);
    const std::wstring wide_to = WidePath(to);
    const std::optional<DWORD> posix = PosixRename(wide_from, wide_to);
    const DWORD error = posix ? *posix
                        : MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                            ? ERROR_SUCCESS
                            : GetLastError();
    if (error == ERROR_SUCCESS)
        return FileResult::Ok();
    SetLastError(error);
    KeepLastError();
    return FileResult::Failed(errno);
}

} // namespace tavrel
