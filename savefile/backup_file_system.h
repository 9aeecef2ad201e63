#pragma once

#include "io/file_system_wrapper.h"

#include <ctime>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace tavrel {

class Messenger;

// A file system that keeps a copy of each existing file (KeepBackup) before
// it first replaces it in this run, through the file system it stacks on. A
// file that cannot be copied is still replaced; the first such failure is
// told to the messenger, the later ones are not. With no folder, or none to
// keep, it keeps nothing and tells nothing.
class BackupFileSystem : public FileSystemWrapper
{
public:
    using Clock = std::function<std::time_t()>;

    BackupFileSystem(
        FileSystem &target, Messenger &messenger, std::optional<std::string> folder, int keep,
        Clock clock = [] { return std::time(nullptr); });

    void WillReplace(const ReplaceTarget &target) override;

    const std::optional<std::string> &Folder() const { return folder_; }

private:
    Messenger &messenger_;
    std::optional<std::string> folder_;
    int keep_;
    Clock clock_;
    std::set<std::string> copied_; // the files met so far, by their final path
    bool told_ = false;
};

} // namespace tavrel
