#pragma once

#include "io/file_system_wrapper.h"
#include "io/real_file_system.h"

namespace tavrel {

// Loads without asking for write access, so that commands which only read a
// save state work on read-only files too. Like every load it opens regular
// files only: a pipe, a folder or a device is refused, never waited on.
class ReadOnlyFileSystem : public FileSystemWrapper
{
public:
    explicit ReadOnlyFileSystem(FileSystem &files = DiskFileSystem())
        : FileSystemWrapper(files)
    {
    }

    std::FILE *OpenForUpdate(const std::string &path) override;
};

} // namespace tavrel
