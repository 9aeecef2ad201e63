/*
 * Passes each file-system step it defines straight to target_ with the same arguments and hands
 * back target_'s result unchanged, so a failure, a null FILE or an empty optional from target_
 * reaches the caller as it is.
 */
#include "io/file_system_wrapper.h"

std::FILE *FileSystemWrapper::OpenForUpdate(const std::string &path)
{
    return target_.OpenForUpdate(path);
}

std::FILE *FileSystemWrapper::OpenForReading(const std::string &path)
{
    return target_.OpenForReading(path);
}

std::optional<std::int64_t> FileSystemWrapper::Length(std::FILE *file)
{
    return target_.Length(file);
}

bool FileSystemWrapper::Read(std::FILE *file, std::span<std::uint8_t> into)
{
    return target_.Read(file, into);
}

std::optional<FileStamp> FileSystemWrapper::Stamp(std::FILE *file)
{
    return target_.Stamp(file);
}

std::optional<FileStamp> FileSystemWrapper::StampAt(const std::string &path)
{
    return target_.StampAt(path);
}

std::optional<FileLock> FileSystemWrapper::Lock(const std::string &path)
{
    // Waits as long as target_ does; none means another process held the file too long.
    return target_.Lock(path);
}

std::optional<FileLock> FileSystemWrapper::TryLock(const std::string &path)
{
    return target_.TryLock(path);
}

std::optional<ReplaceTarget> FileSystemWrapper::FindTarget(const std::string &path)
{
    return target_.FindTarget(path);
}

bool FileSystemWrapper::CanReplace(const ReplaceTarget &target)
{
    return target_.CanReplace(target);
}

std::FILE *FileSystemWrapper::CreateTemp(const ReplaceTarget &target, std::string &temp_path)
{
    // temp_path is target_'s own out-parameter: it stays empty when target_ made a file without a
    // name, and NameTemp fills it later.
    return target_.CreateTemp(target, temp_path);
}

bool FileSystemWrapper::Write(std::FILE *file, std::span<const std::uint8_t> data)
{
    return target_.Write(file, data);
}

bool FileSystemWrapper::Resize(std::FILE *file, std::int64_t length)
{
    return target_.Resize(file, length);
}

bool FileSystemWrapper::Sync(std::FILE *file)
{
    return target_.Sync(file);
}

std::optional<FileStamp> FileSystemWrapper::TakeOwnership(const ReplaceTarget &target,
                                                          std::FILE *file)
{
    return target_.TakeOwnership(target, file);
}

bool FileSystemWrapper::NameTemp(std::FILE *file, const std::string &target, std::string &temp_path)
{
    return target_.NameTemp(file, target, temp_path);
}

bool FileSystemWrapper::Close(std::FILE *file)
{
    // target_ releases the file even when this reports failure, so the FILE must not be used or
    // closed again.
    return target_.Close(file);
}

FileResult FileSystemWrapper::Rename(const std::string &from, const std::string &to,
                                     const std::optional<FileStamp> &expected)
{
    // When to is no longer the expected version, target_'s Changed result comes back as it is,
    // with nothing renamed.
    return target_.Rename(from, to, expected);
}

void FileSystemWrapper::SyncFolderOf(const std::string &path)
{
    target_.SyncFolderOf(path);
}

bool FileSystemWrapper::SyncFileSystems(const std::vector<std::string> &folders)
{
    return target_.SyncFileSystems(folders);
}

void FileSystemWrapper::Remove(const std::string &path)
{
    target_.Remove(path);
}
