#pragma once

#include "io/file_result.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

class FileSystem;

// How many copies of each file are kept when the settings name no number.
inline constexpr int kDefaultBackupsKept = 10;

// One copy of a file, kept before Tavrel first replaced the file in a run.
// The copies of a file lie in a folder named after the file and a hash of
// its folder, "slot_<hash>"; each one's name holds the file's name, the time
// the copy was made (UTC) and the file's extension: "slot_20261213-055012.gs0",
// with "-2", "-3"... after the time when copies of one file fall in one
// second.
struct Backup
{
    std::string path;
    std::string stamp; // "20261213-055012" and any "-N": newer ones sort after
    std::time_t made = 0;
    std::int64_t size = 0;
};

// $XDG_DATA_HOME/tavrel/backups, or $HOME/.local/share/tavrel/backups when
// that variable is unset or not an absolute path; none when neither gives
// an absolute path.
std::optional<std::string> BackupFolder();

// The copies in folder of the file that path names (links followed), newest
// first; none when the folder cannot be read.
std::optional<std::vector<Backup>> ListBackups(FileSystem &files, const std::string &folder,
                                               const std::string &path);

// Copies the file at path, which must be the final target of any links, into
// folder (created when missing) under a name no copy holds yet, through the
// atomic replace, then removes all but the newest `keep` copies of it. `now`
// names the copy. The file itself is only read.
FileResult KeepBackup(FileSystem &files, const std::string &folder, const std::string &path,
                      int keep, std::time_t now);

// Reads the whole file at path into bytes.
FileResult ReadWholeFile(FileSystem &files, const std::string &path,
                         std::vector<std::uint8_t> &bytes);

// "2026-12-13 06:50:12", the copy's time in local time.
std::string BackupTimeText(const Backup &backup);
// "2026-12-13 06:50:12  140288 bytes".
std::string BackupSummary(const Backup &backup);
// "1  2026-12-13 06:50:12  140288 bytes": the copy numbered as Restore takes it.
std::string BackupLine(std::size_t number, const Backup &backup);

// Told once when a file is replaced without a copy kept of it; an empty
// folder is left unnamed.
std::string NoBackupText(const std::string &path, const std::string &folder,
                         const FileResult &result);

} // namespace tavrel
