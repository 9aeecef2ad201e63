#include "cli/program_settings.h"

#include "settings/command_line.h"
#include "settings/settings_flags.h"
#include "settings/settings_location.h"
#include "settings/settings_stream.h"

#include <system_error>

namespace tavrel {

namespace {

namespace fs = std::filesystem;

// Opens the file only when it exists: opening for reading creates a missing
// one, and the command line must leave the editor's folder as it found it.
bool OpenExisting(SettingsStream &stream, const fs::path &path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    stream.OpenForReading(path.string());
    return true;
}

void ReadSettingsFile(const fs::path &path, ProgramSettings &settings)
{
    SettingsStream stream;
    if (!OpenExisting(stream, path))
        return;
    Settings read;
    ReadSettings(stream, read, settings.game);
    if (read.default_name)
        settings.default_name = *read.default_name;
    if (read.backups_kept)
        settings.backups_kept = *read.backups_kept;
}

void ReadOffsetsFile(const fs::path &path, OffsetTable &offsets)
{
    SettingsStream stream;
    if (OpenExisting(stream, path))
        ReadOffsets(stream, offsets);
}

} // namespace

fs::path ProgramDirectory(const char *argv0)
{
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return executable.parent_path();
    return fs::path(DirectoryOfPath(argv0 ? argv0 : ""));
}

ProgramSettings ReadProgramSettings(const fs::path &program_directory)
{
    ProgramSettings settings;
    RegisterBuiltInOffsets(settings.offsets);
    const std::string folder = SettingsFolder(program_directory.string());
    ReadSettingsFile(SettingsFilePath(folder, kSettingsFileName), settings);
    ReadOffsetsFile(SettingsFilePath(folder, kOffsetsFileName), settings.offsets);
    return settings;
}

} // namespace tavrel
