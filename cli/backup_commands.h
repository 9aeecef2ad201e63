#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace tavrel {

class FileSystem;
class Messenger;

struct RestoreRequest
{
    std::string file;
    std::size_t number = 1; // 1 is the newest copy, as `backups` numbers them
};

// Prints the copies kept of the file in folder, newest first, one numbered
// line each with the copy's date, time, size and path; says so on the
// messenger when there are none.
int RunBackups(const std::string &file, const std::optional<std::string> &folder,
               Messenger &messenger, std::ostream &out, FileSystem &files);

// Puts the numbered copy back in the file's place through the atomic replace
// on `files` (a BackupFileSystem keeps a copy of the file as it is first),
// under the file's lock and only while the file is the one locked.
int RunRestore(const RestoreRequest &request, const std::optional<std::string> &folder,
               Messenger &messenger, std::ostream &out, FileSystem &files);

} // namespace tavrel
