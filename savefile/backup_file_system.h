#pragma once

#include "io/file_system_wrapper.h"

#include <ctime>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace tavrel {

class Messenger;

// Another file system whose files and folders are not flushed to the disk
// one by one: they get there with the next SyncFileSystems.
class UnflushedFileSystem : public FileSystemWrapper
{
public:
    using FileSystemWrapper::FileSystemWrapper;

    bool Sync(std::FILE *) override { return true; }
    void SyncFolderOf(const std::string &) override {}
};

// A file system that keeps a copy of each existing file (KeepBackup) before
// it first replaces it in this run, through the file system it stacks on. A
// file that cannot be copied is still replaced; the first such failure is
// told to the messenger, the later ones are not. With no folder, or none to
// keep, it keeps nothing and tells nothing.
//
// Each copy is on the disk before the file it was taken of is replaced. With
// Flush::WithBatch the copies are not flushed one by one but together, by
// the SyncFileSystems a batch makes before its renames, or else right before
// a copied file is renamed over or opened to be written in place.
class BackupFileSystem : public FileSystemWrapper
{
public:
    using Clock = std::function<std::time_t()>;
    enum class Flush { EachCopy, WithBatch };

    BackupFileSystem(
        FileSystem &target, Messenger &messenger, std::optional<std::string> folder, int keep,
        Flush flush = Flush::EachCopy, Clock clock = [] { return std::time(nullptr); });

    void WillReplace(const ReplaceTarget &target) override;
    FileResult Rename(const std::string &from, const std::string &to,
                      const std::optional<FileVersion> &expected) override;
    std::FILE *OpenForUpdate(const std::string &path) override;
    bool SyncFileSystems(const std::vector<std::string> &folders) override;

    const std::optional<std::string> &Folder() const { return folder_; }

private:
    // Flushes the copies not yet on the disk when path is one of their files.
    void FlushCopyOf(const std::string &path);

    Messenger &messenger_;
    std::optional<std::string> folder_;
    int keep_;
    Flush flush_;
    Clock clock_;
    UnflushedFileSystem unflushed_;
    std::set<std::string> copied_;           // the files met so far, by their final path
    std::set<std::string> unflushed_copies_; // files whose copy is not yet on the disk
    bool told_ = false;
};

} // namespace tavrel
