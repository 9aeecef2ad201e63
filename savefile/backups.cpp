#include "savefile/backups.h"

#include "io/file_system.h"
#include "io/path_ops.h"
#include "io/replace_file.h"
#include "savefile/save_image.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <string_view>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

// Room left in a 255-byte file name for the hash, the time and a number.
constexpr std::size_t kMaxStem = 180;
constexpr std::size_t kTimeLength = 15; // "20261213-055012"
// How much of a file a copy reads at a time.
constexpr std::size_t kCopyPiece = std::size_t{1} << 20;

// FNV-1a, 64 bits, as 16 hexadecimal digits.
std::string HashText(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325;
    for (unsigned char c : text)
        hash = (hash ^ c) * 0x100000001b3;
    static constexpr std::string_view kDigits = "0123456789abcdef";
    std::string hex(16, '0');
    for (std::size_t i = hex.size(); i-- > 0; hash >>= 4)
        hex[i] = kDigits[hash & 0xF];
    return hex;
}

// Where the copies of one file go, "slot_<hash>", and what each one's name
// holds before and after its time: "slot_" and ".gs0".
struct CopyName
{
    std::string folder;
    std::string prefix;
    std::string suffix;
};

// The copies of a file are told from those of a file of the same name in
// another folder by the hash of its folder's absolute path. Each file's
// copies have a folder of their own, so that a look at them reads no other
// file's.
CopyName NameOf(const std::string &path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec)
        absolute = path;
    absolute = absolute.lexically_normal();
    const std::string name = BaseName(path);
    const std::optional<std::string> extension = FileExtension(name);
    std::string stem = extension ? name.substr(0, name.size() - extension->size() - 1) : name;
    stem.resize(std::min(stem.size(), kMaxStem));
    return CopyName{.folder = stem + '_' + HashText(absolute.parent_path().string()),
                    .prefix = stem + '_',
                    .suffix = extension ? '.' + *extension : std::string()};
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// "20261213-055012" or "20261213-055012-N": the part of a copy's name that
// tells when it was made.
bool IsStamp(std::string_view stamp)
{
    if (stamp.size() < kTimeLength || stamp[8] != '-' || !AllDigits(stamp.substr(0, 8)) ||
        !AllDigits(stamp.substr(9, 6)))
        return false;
    const std::string_view rest = stamp.substr(kTimeLength);
    return rest.empty() || (rest.size() <= 6 && rest[0] == '-' && AllDigits(rest.substr(1)));
}

int Number(std::string_view digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

std::time_t StampTime(std::string_view stamp)
{
    namespace chrono = std::chrono;
    const chrono::sys_days day{chrono::year{Number(stamp.substr(0, 4))} /
                               Number(stamp.substr(4, 2)) / Number(stamp.substr(6, 2))};
    const chrono::seconds time = chrono::hours{Number(stamp.substr(9, 2))} +
                                 chrono::minutes{Number(stamp.substr(11, 2))} +
                                 chrono::seconds{Number(stamp.substr(13, 2))};
    return chrono::system_clock::to_time_t(day + time);
}

std::string UtcStamp(std::time_t when)
{
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &when);
#else
    gmtime_r(&when, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Newer first: a later time, then a higher number within one second.
bool Newer(const Backup &a, const Backup &b)
{
    const auto number = [](const Backup &backup) {
        return backup.stamp.size() > kTimeLength ? Number(backup.stamp.substr(kTimeLength + 1)) : 1;
    };
    if (a.made != b.made)
        return a.made > b.made;
    return number(a) > number(b);
}

// The final target of path's links, where the copies of the file are kept
// under its own name.
std::string FinalPath(FileSystem &files, const std::string &path)
{
    const std::optional<ReplaceTarget> target = files.FindTarget(path);
    return target ? target->path : path;
}

std::string InFolder(const std::string &folder, const std::string &name)
{
    return (fs::path(folder) / name).string();
}

// The stamp of a new copy: the time, then the first number within that
// second that no copy holds.
std::string NewStamp(const std::vector<Backup> &copies, std::time_t now)
{
    const std::string time = UtcStamp(now);
    std::set<std::string> taken;
    for (const Backup &copy : copies)
        taken.insert(copy.stamp);
    std::string stamp = time;
    for (int n = 2; taken.contains(stamp); ++n)
        stamp = time + '-' + std::to_string(n);
    return stamp;
}

// A ContentWriter that copies the open file `from`, a piece at a time.
ContentWriter CopyOf(std::FILE *from, std::int64_t length)
{
    return [from, length](FileSystem &files, std::FILE *into) -> std::optional<std::int64_t> {
        std::vector<std::uint8_t> piece(
            static_cast<std::size_t>(std::min<std::int64_t>(length, kCopyPiece)));
        for (std::int64_t left = length; left > 0;) {
            const auto size = static_cast<std::size_t>(std::min<std::int64_t>(left, kCopyPiece));
            const std::span<std::uint8_t> bytes = std::span(piece).first(size);
            if (!files.Read(from, bytes) || !files.Write(into, bytes))
                return std::nullopt;
            left -= static_cast<std::int64_t>(size);
        }
        return length;
    };
}

FileResult FailedStep()
{
    return FileResult::Failed(errno != 0 ? errno : EIO);
}

} // namespace

std::optional<std::string> BackupFolder()
{
    if (std::optional<std::string> data = AbsoluteVariable("XDG_DATA_HOME"))
        return InFolder(InFolder(*data, "tavrel"), "backups");
    if (std::optional<std::string> home = AbsoluteVariable("HOME"))
        return InFolder(InFolder(InFolder(*home, ".local/share"), "tavrel"), "backups");
    return std::nullopt;
}

std::optional<std::vector<Backup>> ListBackups(FileSystem &files, const std::string &folder,
                                               const std::string &path)
{
    const CopyName copy = NameOf(FinalPath(files, path));
    const std::string copies = InFolder(folder, copy.folder);
    const std::optional<std::vector<std::string>> names = files.ListFolder(copies);
    if (!names)
        return std::nullopt;
    std::vector<Backup> backups;
    for (const std::string &name : *names) {
        if (name.size() < copy.prefix.size() + copy.suffix.size() ||
            !name.starts_with(copy.prefix) || !name.ends_with(copy.suffix))
            continue;
        const std::string stamp =
            name.substr(copy.prefix.size(), name.size() - copy.prefix.size() - copy.suffix.size());
        if (!IsStamp(stamp))
            continue;
        const std::string full = InFolder(copies, name);
        const std::optional<FileStamp> file = files.StampAt(full);
        if (!file)
            continue;
        backups.push_back(
            Backup{.path = full, .stamp = stamp, .made = StampTime(stamp), .size = file->size});
    }
    std::ranges::sort(backups, Newer);
    return backups;
}

FileResult KeepBackup(FileSystem &files, const std::string &folder, const std::string &path,
                      int keep, std::time_t now)
{
    errno = 0;
    const CopyName copy = NameOf(path);
    const std::string into = InFolder(folder, copy.folder);
    if (!files.MakeFolder(into))
        return FailedStep();
    std::optional<std::vector<Backup>> copies = ListBackups(files, folder, path);
    if (!copies)
        return FailedStep();
    const std::string name = copy.prefix + NewStamp(*copies, now) + copy.suffix;
    std::FILE *from = files.OpenForReading(path);
    if (!from)
        return FailedStep();
    const std::optional<std::int64_t> length = files.Length(from);
    FileResult result =
        length ? ReplaceFileWith(files, InFolder(into, name), CopyOf(from, *length)) : FailedStep();
    (void)files.Close(from);
    if (!result.ok())
        return result;
    // Removed only once the new copy is in place: a crash in between leaves
    // one copy too many, never one too few.
    if ((copies = ListBackups(files, folder, path))) {
        for (std::size_t i = static_cast<std::size_t>(std::max(keep, 0)); i < copies->size(); ++i)
            files.Remove((*copies)[i].path);
    }
    return result;
}

FileResult ReadWholeFile(FileSystem &files, const std::string &path,
                         std::vector<std::uint8_t> &bytes)
{
    errno = 0;
    std::FILE *file = files.OpenForReading(path);
    if (!file)
        return FailedStep();
    const std::optional<std::int64_t> length = files.Length(file);
    std::vector<std::uint8_t> read(length ? static_cast<std::size_t>(*length) : 0);
    const bool ok = length && files.Read(file, read);
    const FileResult result = ok ? FileResult::Ok() : FailedStep();
    (void)files.Close(file);
    if (ok)
        bytes = std::move(read);
    return result;
}

std::string BackupTimeText(const Backup &backup)
{
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &backup.made);
#else
    localtime_r(&backup.made, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string BackupSummary(const Backup &backup)
{
    return BackupTimeText(backup) + "  " + std::to_string(backup.size) +
           (backup.size == 1 ? " byte" : " bytes");
}

std::string BackupLine(std::size_t number, const Backup &backup)
{
    return std::to_string(number) + "  " + BackupSummary(backup);
}

std::string NoBackupText(const std::string &path, const std::string &folder,
                         const FileResult &result)
{
    std::string text = "No backup of " + Quoted(path) + " could be kept";
    if (!folder.empty())
        text += " in " + Quoted(folder);
    if (!result.Reason().empty())
        text += " (" + result.Reason() + ")";
    return text + "; it is saved without one";
}

} // namespace tavrel
