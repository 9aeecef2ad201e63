#pragma once

#include "io/file_system.h"

#include <set>
#include <string>
#include <vector>

// The disk steps of many WriteImage calls, batched over another file system.
// Temporary files are written without waiting for the disk and their renames
// are held back until Commit, which flushes all of them at once, renames them
// into place and flushes the renames. A crash at any moment still leaves
// every file either old or new, as the engine's one-file write does; a batch
// only waits for the disk twice in all instead of twice per file.
class BatchedFileSystem : public FileSystem
{
public:
    explicit BatchedFileSystem(FileSystem &disk)
        : disk_(disk)
    {
    }

    std::FILE *OpenForUpdate(const std::string &path) override { return disk_.OpenForUpdate(path); }
    std::FILE *OpenForReading(const std::string &path) override
    {
        return disk_.OpenForReading(path);
    }
    std::optional<std::int64_t> Length(std::FILE *file) override { return disk_.Length(file); }
    bool Read(std::FILE *file, std::span<std::uint8_t> into) override
    {
        return disk_.Read(file, into);
    }
    std::optional<FileStamp> Stamp(std::FILE *file) override { return disk_.Stamp(file); }
    std::optional<FileStamp> StampAt(const std::string &path) override
    {
        return disk_.StampAt(path);
    }
    std::optional<FileLock> Lock(const std::string &path) override { return disk_.Lock(path); }
    std::optional<FileLock> TryLock(const std::string &path) override
    {
        return disk_.TryLock(path);
    }
    std::optional<ReplaceTarget> FindTarget(const std::string &path) override
    {
        return disk_.FindTarget(path);
    }
    bool CanReplace(const ReplaceTarget &target) override { return disk_.CanReplace(target); }
    std::FILE *CreateTemp(const ReplaceTarget &target, std::string &temp_path) override;
    bool Write(std::FILE *file, std::span<const std::uint8_t> data) override
    {
        return disk_.Write(file, data);
    }
    bool Resize(std::FILE *file, std::int64_t length) override
    {
        return disk_.Resize(file, length);
    }
    // A temporary file's data reaches the disk with the whole batch in
    // Commit; a file written in place is flushed at once.
    bool Sync(std::FILE *file) override;
    std::optional<FileStamp> TakeOwnership(const ReplaceTarget &target, std::FILE *file) override
    {
        return disk_.TakeOwnership(target, file);
    }
    bool NameTemp(std::FILE *file, const std::string &target, std::string &temp_path) override
    {
        return disk_.NameTemp(file, target, temp_path);
    }
    bool Close(std::FILE *file) override;
    // Held until Commit; reports success for now.
    FileResult Rename(const std::string &from, const std::string &to,
                      const std::optional<FileStamp> &expected) override;
    // Commit flushes the file systems after the renames.
    void SyncFolderOf(const std::string &) override {}
    bool SyncFileSystems(const std::vector<std::string> &folders) override
    {
        return disk_.SyncFileSystems(folders);
    }
    void Remove(const std::string &path) override { disk_.Remove(path); }

    // How many renames are held; the next one held gets this number.
    std::size_t HeldRenames() const { return renames_.size(); }

    // Flushes, renames, flushes again. Gives, by number, how each held rename
    // went: none takes place unless every new file reached the disk first,
    // and a file changed since it was read is left as it is. A temporary file
    // that was not renamed is removed.
    std::vector<FileResult> Commit();

private:
    struct HeldRename
    {
        std::string from;
        std::string to;
        std::optional<FileStamp> expected;
    };

    FileSystem &disk_;
    std::set<std::FILE *> temps_; // open temporary files
    std::vector<HeldRename> renames_;
};
