#pragma once

#include "io/file_system_wrapper.h"

#include <set>
#include <string>
#include <vector>

namespace tavrel {

// The disk steps of many WriteImage calls, batched over another file system.
// Temporary files are written without waiting for the disk and their renames
// are held back until Commit, which flushes all of them at once, renames them
// into place and flushes the renames. A crash at any moment still leaves
// every file either old or new, as the engine's one-file write does; a batch
// only waits for the disk twice in all instead of twice per file.
class BatchedFileSystem : public FileSystemWrapper
{
public:
    explicit BatchedFileSystem(FileSystem &disk)
        : FileSystemWrapper(disk)
    {
    }

    std::FILE *CreateTemp(const ReplaceTarget &target, std::string &temp_path) override;
    // A temporary file's data reaches the disk with the whole batch in
    // Commit; a file written in place is flushed at once.
    bool Sync(std::FILE *file) override;
    bool Close(std::FILE *file) override;
    // Held until Commit; reports success for now.
    FileResult Rename(const std::string &from, const std::string &to,
                      const std::optional<FileVersion> &expected) override;
    // Commit flushes the file systems after the renames.
    void SyncFolderOf(const std::string &) override {}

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
        std::optional<FileVersion> expected;
    };

    std::set<std::FILE *> temps_; // open temporary files
    std::vector<HeldRename> renames_;
};

} // namespace tavrel
