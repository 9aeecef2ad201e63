#pragma once

#include <filesystem>
#include <system_error>

namespace tavrel {

// Runs write on the file at path, then sets its modification time back to
// what it was before, as a coarse clock or a tool that sets the time back
// leaves it.
template <typename Write> void KeepingModifiedTime(const std::filesystem::path &path, Write write)
{
    std::error_code ec;
    const std::filesystem::file_time_type before = std::filesystem::last_write_time(path, ec);
    write();
    if (!ec)
        std::filesystem::last_write_time(path, before, ec);
}

} // namespace tavrel
