/*
 * Wraps another file system so that one chosen step, or two, reports failure while every other
 * call passes through unchanged. Each override checks its step with Fails before calling the
 * wrapped file system. Read and Write pass half their data through before failing, Close closes
 * before reporting, and Rename fails without calling the wrapped rename. The failing steps are set
 * at construction and never change, so a step fails on every call for the object's whole life.
 */
#pragma once

#include "io/file_system_wrapper.h"
#include "io/real_file_system.h"

#include <cerrno>
#include <string>

namespace tavrel {

// Another file system, the real one unless told, with one chosen step (or
// two) made to fail. A failing Write writes half of its data first, a failing
// Close still closes, so that the failures look like real ones. A failing Lock reports the file
// held by another process.
class FaultyFileSystem : public FileSystemWrapper
{
public:
    // Each value names the override or overrides it makes fail. Lock covers both Lock and TryLock.
    // None is never checked by any override, so passing it means no failure.
    enum class Step {
        None,
        OpenForUpdate,
        OpenForReading,
        Length,
        Read,
        Stamp,
        StampAt,
        Lock,
        FindTarget,
        CanReplace,
        CreateTemp,
        Write,
        Resize,
        Sync,
        TakeOwnership,
        NameTemp,
        Close,
        Rename,
        SyncFileSystems,
    };

    // A second failing step reaches one that runs only when another failed.
    explicit FaultyFileSystem(Step failing, Step also_failing = Step::None)
        : FaultyFileSystem(DiskFileSystem(), failing, also_failing)
    {
    }
    // Wraps the given file system instead of the disk one.
    FaultyFileSystem(FileSystem &target, Step failing, Step also_failing = Step::None)
        : FileSystemWrapper(target)
        , failing_(failing)
        , also_failing_(also_failing)
    {
    }

    std::FILE *OpenForUpdate(const std::string &path) override
    {
        return Fails(Step::OpenForUpdate) ? nullptr : FileSystemWrapper::OpenForUpdate(path);
    }
    std::FILE *OpenForReading(const std::string &path) override
    {
        return Fails(Step::OpenForReading) ? nullptr : FileSystemWrapper::OpenForReading(path);
    }
    std::optional<std::int64_t> Length(std::FILE *file) override
    {
        return Fails(Step::Length) ? std::nullopt : FileSystemWrapper::Length(file);
    }
    bool Read(std::FILE *file, std::span<std::uint8_t> into) override
    {
        // Reads the first half of the buffer, so the file position and contents look like a read
        // cut short, then reports failure.
        if (Fails(Step::Read)) {
            FileSystemWrapper::Read(file, into.first(into.size() / 2));
            return false;
        }
        return FileSystemWrapper::Read(file, into);
    }
    std::optional<FileStamp> Stamp(std::FILE *file) override
    {
        return Fails(Step::Stamp) ? std::nullopt : FileSystemWrapper::Stamp(file);
    }
    std::optional<FileStamp> StampAt(const std::string &path) override
    {
        return Fails(Step::StampAt) ? std::nullopt : FileSystemWrapper::StampAt(path);
    }
    std::optional<FileLock> Lock(const std::string &path) override
    {
        return Fails(Step::Lock) ? std::nullopt : FileSystemWrapper::Lock(path);
    }
    // TryLock shares the Lock step, so one setting fails both kinds of locking.
    std::optional<FileLock> TryLock(const std::string &path) override
    {
        return Fails(Step::Lock) ? std::nullopt : FileSystemWrapper::TryLock(path);
    }
    std::optional<ReplaceTarget> FindTarget(const std::string &path) override
    {
        return Fails(Step::FindTarget) ? std::nullopt : FileSystemWrapper::FindTarget(path);
    }
    bool CanReplace(const ReplaceTarget &target) override
    {
        return !Fails(Step::CanReplace) && FileSystemWrapper::CanReplace(target);
    }
    std::FILE *CreateTemp(const ReplaceTarget &target, std::string &temp_path) override
    {
        return Fails(Step::CreateTemp) ? nullptr : FileSystemWrapper::CreateTemp(target, temp_path);
    }
    bool Write(std::FILE *file, std::span<const std::uint8_t> data) override
    {
        // Half of the data reaches the file before the failure is reported.
        if (Fails(Step::Write)) {
            FileSystemWrapper::Write(file, data.first(data.size() / 2));
            return false;
        }
        return FileSystemWrapper::Write(file, data);
    }
    bool Resize(std::FILE *file, std::int64_t length) override
    {
        return !Fails(Step::Resize) && FileSystemWrapper::Resize(file, length);
    }
    bool Sync(std::FILE *file) override
    {
        return !Fails(Step::Sync) && FileSystemWrapper::Sync(file);
    }
    std::optional<FileStamp> TakeOwnership(const ReplaceTarget &target, std::FILE *file) override
    {
        return Fails(Step::TakeOwnership) ? std::nullopt
                                          : FileSystemWrapper::TakeOwnership(target, file);
    }
    bool NameTemp(std::FILE *file, const std::string &target, std::string &temp_path) override
    {
        return !Fails(Step::NameTemp) && FileSystemWrapper::NameTemp(file, target, temp_path);
    }
    bool Close(std::FILE *file) override
    {
        // Closes first because the && below would otherwise skip the call. The stream is released
        // even when failure is reported, so a caller must not close it again.
        const bool closed = FileSystemWrapper::Close(file);
        return !Fails(Step::Close) && closed;
    }
    FileResult Rename(const std::string &from, const std::string &to,
                      const std::optional<FileVersion> &expected) override
    {
        // Returns an EIO failure without calling the wrapped rename, so neither path changes.
        return Fails(Step::Rename) ? FileResult::Failed(EIO)
                                   : FileSystemWrapper::Rename(from, to, expected);
    }
    bool SyncFileSystems(const std::vector<std::string> &folders) override
    {
        return !Fails(Step::SyncFileSystems) && FileSystemWrapper::SyncFileSystems(folders);
    }

private:
    // A step fails when it matches either setting. Two settings let one failure trigger a recovery
    // path, such as a later Close or Rename, that can then fail as well.
    bool Fails(Step step) const { return step == failing_ || step == also_failing_; }

    // The step chosen first.
    Step failing_;
    // The second step, or None when only one step fails.
    Step also_failing_;
};

} // namespace tavrel
