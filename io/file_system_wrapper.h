#pragma once

#include "io/file_system.h"

// A file system that hands every step to another one, its target. A layer
// over a file system derives from it and overrides only the steps it
// changes, so that layers stack in any order: faults over a batch, a batch
// over the disk.
class FileSystemWrapper : public FileSystem
{
public:
    explicit FileSystemWrapper(FileSystem &target)
        : target_(target)
    {
    }

    FileSystem &Target() const { return target_; }

    std::FILE *OpenForUpdate(const std::string &path) override;
    std::FILE *OpenForReading(const std::string &path) override;
    std::optional<std::int64_t> Length(std::FILE *file) override;
    bool Read(std::FILE *file, std::span<std::uint8_t> into) override;
    std::optional<FileStamp> Stamp(std::FILE *file) override;
    std::optional<FileStamp> StampAt(const std::string &path) override;
    std::optional<FileLock> Lock(const std::string &path) override;
    std::optional<FileLock> TryLock(const std::string &path) override;

    std::optional<ReplaceTarget> FindTarget(const std::string &path) override;
    bool CanReplace(const ReplaceTarget &target) override;
    std::FILE *CreateTemp(const ReplaceTarget &target, std::string &temp_path) override;
    bool Write(std::FILE *file, std::span<const std::uint8_t> data) override;
    bool Resize(std::FILE *file, std::int64_t length) override;
    bool Sync(std::FILE *file) override;
    std::optional<FileStamp> TakeOwnership(const ReplaceTarget &target, std::FILE *file) override;
    bool NameTemp(std::FILE *file, const std::string &target, std::string &temp_path) override;
    bool Close(std::FILE *file) override;
    FileResult Rename(const std::string &from, const std::string &to,
                      const std::optional<FileStamp> &expected) override;
    void SyncFolderOf(const std::string &path) override;
    bool SyncFileSystems(const std::vector<std::string> &folders) override;
    void Remove(const std::string &path) override;

private:
    FileSystem &target_;
};
