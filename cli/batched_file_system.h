#pragma once

#include "savefile/real_file_system.h"

#include <string>
#include <vector>

// The disk steps of many WriteImage calls, batched. Temporary files are
// written without waiting for the disk and their renames are held back until
// Commit, which flushes all of them at once, renames them into place and
// flushes the renames. A crash at any moment still leaves every file either
// old or new, as the engine's one-file write does; a batch only waits for the
// disk twice in all instead of twice per file.
class BatchedFileSystem : public RealFileSystem
{
public:
    bool Sync(std::FILE *file) override;
    bool Rename(const std::string &from, const std::string &to) override;

    // How many renames are held; the next one held gets this number.
    std::size_t HeldRenames() const { return renames_.size(); }

    // Flushes, renames, flushes again. Gives, by number, whether each held
    // rename took place; a temporary file that was not renamed is removed.
    std::vector<bool> Commit();

private:
    struct HeldRename
    {
        std::string from;
        std::string to;
    };

    std::vector<HeldRename> renames_;
};
