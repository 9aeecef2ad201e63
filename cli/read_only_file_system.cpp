#include "cli/read_only_file_system.h"

namespace tavrel {

std::FILE *ReadOnlyFileSystem::OpenForUpdate(const std::string &path)
{
    return OpenForReading(path);
}

} // namespace tavrel
