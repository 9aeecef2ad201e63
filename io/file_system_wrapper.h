/*
 * Forwards each file-system step it overrides, unchanged, to the target it was built over, and
 * returns the target's result as its own. It keeps no state but the reference. A layer derived
 * from it that overrides one step therefore still gets the target's behaviour for every other
 * step, in the order those steps are called. Out-parameters such as temp_path are filled in by the
 * target.
 */
#pragma once

#include "io/file_system.h"

namespace tavrel {

// A file system that hands every step to another one, its target. A layer
// over a file system derives from it and overrides only the steps it
// changes, so that layers stack in any order: faults over a batch, a batch
// over the disk.
class FileSystemWrapper : public FileSystem
{
public:
    // Only a reference is kept: the target is neither copied nor owned, and must outlive every use
    // of this wrapper.
    explicit FileSystemWrapper(FileSystem &target)
        : target_(target)
    {
    }

    // Lets a derived layer call the step beneath its own override; the reference stays writable
    // although the method is const.
    FileSystem &Target() const { return target_; }

    std::FILE *OpenForUpdate(const std::string &path) override
    {
        return target_.OpenForUpdate(path);
    }
    std::FILE *OpenForReading(const std::string &path) override
    {
        return target_.OpenForReading(path);
    }
    std::optional<std::int64_t> Length(std::FILE *file) override { return target_.Length(file); }
    bool Read(std::FILE *file, std::span<std::uint8_t> into) override
    {
        return target_.Read(file, into);
    }
    std::optional<FileStamp> Stamp(std::FILE *file) override { return target_.Stamp(file); }
    std::optional<FileStamp> StampAt(const std::string &path) override
    {
        return target_.StampAt(path);
    }
    std::optional<FileLock> Lock(const std::string &path) override { return target_.Lock(path); }
    std::optional<FileLock> TryLock(const std::string &path) override
    {
        return target_.TryLock(path);
    }

    std::optional<ReplaceTarget> FindTarget(const std::string &path) override
    {
        return target_.FindTarget(path);
    }
    bool CanReplace(const ReplaceTarget &target) override { return target_.CanReplace(target); }
    // temp_path is set by the target, so an override sees the temporary name only after
    // forwarding.
    std::FILE *CreateTemp(const ReplaceTarget &target, std::string &temp_path) override
    {
        return target_.CreateTemp(target, temp_path);
    }
    bool Write(std::FILE *file, std::span<const std::uint8_t> data) override
    {
        return target_.Write(file, data);
    }
    bool Resize(std::FILE *file, std::int64_t length) override
    {
        return target_.Resize(file, length);
    }
    bool Sync(std::FILE *file) override { return target_.Sync(file); }
    std::optional<FileStamp> TakeOwnership(const ReplaceTarget &target, std::FILE *file) override
    {
        return target_.TakeOwnership(target, file);
    }
    bool NameTemp(std::FILE *file, const std::string &target, std::string &temp_path) override
    {
        return target_.NameTemp(file, target, temp_path);
    }
    bool Close(std::FILE *file) override { return target_.Close(file); }
    // expected goes through as given, so any version check before the rename is the target's.
    FileResult Rename(const std::string &from, const std::string &to,
                      const std::optional<FileVersion> &expected) override
    {
        return target_.Rename(from, to, expected);
    }
    void SyncFolderOf(const std::string &path) override { target_.SyncFolderOf(path); }
    bool SyncFileSystems(const std::vector<std::string> &folders) override
    {
        return target_.SyncFileSystems(folders);
    }
    void Remove(const std::string &path) override { target_.Remove(path); }
    // Forwarded although the disk's own version does nothing, so a layer below this one may still
    // act on it.
    void WillReplace(const ReplaceTarget &target) override { target_.WillReplace(target); }
    bool MakeFolder(const std::string &path) override { return target_.MakeFolder(path); }
    std::optional<std::vector<std::string>> ListFolder(const std::string &path) override
    {
        return target_.ListFolder(path);
    }

private:
    // Because this is a reference member, the wrapper can be copy-constructed but not assigned,
    // and it stays bound to the same target.
    FileSystem &target_;
};

} // namespace tavrel
