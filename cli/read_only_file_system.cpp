#include "cli/read_only_file_system.h"

std::FILE *ReadOnlyFileSystem::OpenForUpdate(const std::string &path)
{
    return OpenForReading(path);
}
