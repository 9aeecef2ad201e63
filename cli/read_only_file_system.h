#pragma once

#include "savefile/real_file_system.h"

// Loads without asking for write access, so that commands which only read a
// save state work on read-only files too. Only plain files, as the editor.
class ReadOnlyFileSystem : public RealFileSystem
{
public:
    std::FILE *OpenForUpdate(const std::string &path) override;
};
