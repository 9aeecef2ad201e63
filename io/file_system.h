#pragma once

#include "io/file_lock.h"
#include "io/file_result.h"
#include "io/file_stamp.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavrel {

// The file a replace puts its new file in place of, as it was when the replace
// began: its path once symbolic links are followed and, when a file is
// there, the owner, group and permission bits the new one takes over.
struct ReplaceTarget
{
    struct Owner
    {
        std::uint32_t user = 0;
        std::uint32_t group = 0;
        std::uint32_t mode = 0; // the permission bits
    };

    std::string path;
    std::optional<Owner> existing; // none when the file is still to be made
};

// The file-system steps of loading and saving an image, one call each, so that
// tests can make any single step fail. RealFileSystem is the one used by the
// program.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // Opens an existing regular file for reading and writing ("r+b"), or for
    // reading only; null for anything else (a folder, a pipe, a device).
    virtual std::FILE *OpenForUpdate(const std::string &path) = 0;
    virtual std::FILE *OpenForReading(const std::string &path) = 0;
    virtual std::optional<std::int64_t> Length(std::FILE *file) = 0;
    // Reads exactly into.size() bytes, from the start of the file or where
    // the last read ended.
    virtual bool Read(std::FILE *file, std::span<std::uint8_t> into) = 0;
    // What the open file is now; what the regular file a path names (links
    // followed) is now, none when there is none (a folder, a pipe, nothing).
    virtual std::optional<FileStamp> Stamp(std::FILE *file) = 0;
    virtual std::optional<FileStamp> StampAt(const std::string &path) = 0;
    // Keeps other Tavrel processes off the file at path until the lock goes;
    // none when another one held it for too long, or for TryLock, held it at
    // all.
    virtual std::optional<FileLock> Lock(const std::string &path) = 0;
    virtual std::optional<FileLock> TryLock(const std::string &path) = 0;

    // The file that a path finally names once symbolic links are followed;
    // none for a link loop, or where something else than a regular file
    // stands there (a folder, a pipe, a device).
    virtual std::optional<ReplaceTarget> FindTarget(const std::string &path) = 0;
    // False when an existing file may not be written by this user.
    virtual bool CanReplace(const ReplaceTarget &target) = 0;
    // Creates a new, empty file beside target; one that replaces a file only
    // this user may read until TakeOwnership. Where the system allows it the
    // file has no name yet (temp_path stays empty), so that nothing is left
    // behind if the process dies; otherwise it gets a new short name, given in
    // temp_path.
    virtual std::FILE *CreateTemp(const ReplaceTarget &target, std::string &temp_path) = 0;
    virtual bool Write(std::FILE *file, std::span<const std::uint8_t> data) = 0;
    // Cuts or extends the file to length bytes.
    virtual bool Resize(std::FILE *file, std::int64_t length) = 0;
    // Flushes the file's data through to the disk.
    virtual bool Sync(std::FILE *file) = 0;
    // Gives the new file the owner, group and permission bits of target when
    // that exists (a file made anew keeps those it was made with), and tells
    // what the new file is; none when that failed.
    virtual std::optional<FileStamp> TakeOwnership(const ReplaceTarget &target,
                                                   std::FILE *file) = 0;
    // Gives a temporary file without a name one beside target, in temp_path;
    // a file that has a name keeps it.
    virtual bool NameTemp(std::FILE *file, const std::string &target, std::string &temp_path) = 0;
    // Always releases the file, even when it reports failure.
    virtual bool Close(std::FILE *file) = 0;
    // Replaces to by from in one step. With `expected`, only while to is still
    // that version of the file (IsVersion): otherwise nothing happens and the
    // result says that it changed.
    virtual FileResult Rename(const std::string &from, const std::string &to,
                              const std::optional<FileVersion> &expected) = 0;
    // Makes a finished rename into path's folder survive a crash.
    virtual void SyncFolderOf(const std::string &path) = 0;
    // Flushes everything written so far to the file systems that hold these
    // folders.
    virtual bool SyncFileSystems(const std::vector<std::string> &folders) = 0;
    virtual void Remove(const std::string &path) = 0;

    // Called by ReplaceFile once the target is found and may be replaced,
    // before anything is written: a layer that keeps copies of files makes
    // its copy here. The disk itself does nothing.
    virtual void WillReplace(const ReplaceTarget &target) = 0;
    // Creates the folder at path, with its missing parents, each readable by
    // this user alone; true when it is there afterwards.
    virtual bool MakeFolder(const std::string &path) = 0;
    // The names of the entries in the folder at path; none when it cannot be
    // read (an empty list when it is missing).
    virtual std::optional<std::vector<std::string>> ListFolder(const std::string &path) = 0;
};

} // namespace tavrel
