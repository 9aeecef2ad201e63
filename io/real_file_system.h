#pragma once

#include "io/file_system.h"

#include <chrono>
#include <cstdio>

namespace tavrel {

// Flushes the stream and the system's buffers through to the disk; false when
// that or any earlier write failed.
bool FlushToDisk(std::FILE *file);

// The file-system steps on the real disk: stdio for the data, the platform's
// calls for names, locks, ownership and flushing to the disk.
class RealFileSystem : public FileSystem
{
public:
    // How long Lock waits for another program to let go of a file.
    static constexpr std::chrono::milliseconds kLockWait{2000};

    // Whether a temporary file gets its name when it is made or only once it
    // is complete. A batch, whose renames wait for its end, names every file
    // at once anyway, and the unnamed kind only adds a step for it.
    enum class Temps { Unnamed, Named };

    explicit RealFileSystem(Temps temps = Temps::Unnamed)
        : temps_(temps)
    {
    }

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
                      const std::optional<FileVersion> &expected) override;
    void SyncFolderOf(const std::string &path) override;
    bool SyncFileSystems(const std::vector<std::string> &folders) override;
    void Remove(const std::string &path) override;
    void WillReplace(const ReplaceTarget &) override {}
    bool MakeFolder(const std::string &path) override;
    std::optional<std::vector<std::string>> ListFolder(const std::string &path) override;

protected:
    // The rename itself, one step of Rename, so that a test can come between
    // the last check and the rename.
    virtual FileResult Move(const std::string &from, const std::string &to);

private:
    // The file a rename is about to replace, open for reading in a way that
    // lets the rename go ahead; null where the system would refuse it then.
    std::FILE *OpenReplaced(const std::string &path);

    Temps temps_;
};

// Creates an empty file at path when nothing is there; whatever is there (a
// file, a link, a pipe) is left as it is.
void CreateMissingFile(const std::string &path);

// The real file system, for callers that are not handed another.
FileSystem &DiskFileSystem();

// The name a temporary file gets beside its target: short, whatever the
// target's length, and new on every call ("tavrel-" + 8 letters or digits +
// ".tmp").
std::string TempFileName();

} // namespace tavrel
