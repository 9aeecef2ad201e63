/*
 * Connects the engine's UTF-8 paths and errno-style failures to the Windows wide-character file
 * calls. WidePath and Utf8Path convert paths, and KeepLastError turns the system's last error into
 * errno through ErrnoOf. OpenExisting checks a handle, then wraps it in a CRT descriptor and an
 * unbuffered stdio stream. StampOfStream and StampOfPath build a stamp from the handle's file
 * information: volume, file index, size and last write time.
 */
#include "io/windows_files.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace tavrel {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Codes not listed become EIO. ERROR_ACCESS_DENIED becomes EACCES, which the replace steps read as
// a folder that refuses new files.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

// 100-nanosecond ticks from 1601 to 1970.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;
constexpr std::int64_t kTicksPerSecond = 10000000;

FileStamp StampOf(const BY_HANDLE_FILE_INFORMATION &info)
{
    // The two 32-bit halves of the write time are joined into one tick count, then moved from the
    // 1601 origin to 1970 before being split into seconds and nanoseconds.
    const std::int64_t ticks =
        static_cast<std::int64_t>(std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 |
                                  info.ftLastWriteTime.dwLowDateTime) -
        kUnixEpochTicks;
    std::int64_t seconds = ticks / kTicksPerSecond;
    std::int64_t rest = ticks % kTicksPerSecond;
    // Division truncates toward zero, so a time before 1970 leaves a negative rest; borrowing one
    // second keeps the nanoseconds in 0..999999999. Example: ticks -5 give seconds 0 and rest -5,
    // which become seconds -1 and rest 9999995, that is 999999500 ns.
    if (rest < 0) {
        --seconds;
        rest += kTicksPerSecond;
    }
    // The volume serial and the 64-bit file index fill device and inode, so one file reached by
    // two paths gets the same identity.
    return {.device = info.dwVolumeSerialNumber,
            .inode = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow,
            .size = static_cast<std::int64_t>(std::uint64_t{info.nFileSizeHigh} << 32 |
                                              info.nFileSizeLow),
            .modified_seconds = seconds,
            .modified_nanoseconds = rest * 100};
}

std::optional<FileStamp> StampOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        KeepLastError();
        return std::nullopt;
    }
    // A folder is refused with EISDIR, so only files get a stamp.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        errno = EISDIR;
        return std::nullopt;
    }
    return StampOf(info);
}

// A handle to a regular file on a disk: no folder, pipe, console or device;
// for writing, one not marked read-only (which Wine, run by root, would
// otherwise write).
bool IsRegular(HANDLE handle, bool write)
{
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(write && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY));
}

} // namespace

std::wstring WidePath(const std::string &path)
{
    if (path.empty())
        return {};
    const int size = static_cast<int>(path.size());
    // The first call only measures. With MB_ERR_INVALID_CHARS a bad byte makes it return 0, so the
    // string stays empty and the second call is skipped.
    const int wide_size =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    if (wide_size > 0)
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, wide.data(),
                            wide_size);
    return wide;
}

std::string Utf8Path(const std::wstring &path)
{
    if (path.empty())
        return {};
    const int size = static_cast<int>(path.size());
    const int narrow_size =
        WideCharToMultiByte(CP_UTF8, 0, path.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(narrow_size), '\0');
    if (narrow_size > 0)
        WideCharToMultiByte(CP_UTF8, 0, path.data(), size, narrow.data(), narrow_size, nullptr,
                            nullptr);
    return narrow;
}

void KeepLastError()
{
    errno = ErrnoOf(GetLastError());
}

std::FILE *OpenExisting(const std::string &path, bool write)
{
    const DWORD access = write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    HANDLE handle = CreateFileW(WidePath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        KeepLastError();
        return nullptr;
    }
    // Nothing else owns the handle yet, so it is closed here. For writing, errno is EACCES, so a
    // read-only file is reported like one without write permission.
    if (!IsRegular(handle, write)) {
        CloseHandle(handle);
        errno = write ? EACCES : EINVAL;
        return nullptr;
    }
    // Once _open_osfhandle succeeds, the descriptor owns the handle; once _fdopen succeeds, the
    // stream owns the descriptor. Each failure closes only the layer that still owns the others.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                           (write ? _O_RDWR : _O_RDONLY) | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE *file = _fdopen(descriptor, write ? "r+b" : "rb");
    if (!file) {
        _close(descriptor);
        return nullptr;
    }
    // With no stdio buffer, no written bytes are held back when the handle is later resized,
    // synced or stamped.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

std::optional<FileStamp> StampOfStream(std::FILE *file)
{
    return StampOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
}

std::optional<FileStamp> StampOfPath(const std::string &path)
{
    // No access asked for: the file's attributes can be read even while
    // another program holds it without sharing.
    HANDLE handle = CreateFileW(WidePath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        KeepLastError();
        return std::nullopt;
    }
    // Pipes, consoles and other devices opened by path give no stamp.
    std::optional<FileStamp> stamp =
        GetFileType(handle) == FILE_TYPE_DISK ? StampOfHandle(handle) : std::nullopt;
    CloseHandle(handle);
    return stamp;
}

} // namespace tavrel
