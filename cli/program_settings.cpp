#include "cli/program_settings.h"

#include "settings/command_line.h"
#include "settings/settings_files.h"
#include "settings/settings_stream.h"

#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Keys compare exactly, letter case included, as the editor reads them.
constexpr std::string_view kNameKey = "NAME_EN";
constexpr std::string_view kStartSfKey = "STARTSF";
constexpr std::string_view kOffsetsKey = "TYPE_OFF";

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
    while (stream.ReadEntry() != ReadReport::ReadEnd) {
        if (stream.Key() == kNameKey)
            settings.default_name = stream.Value();
        else if (stream.Key() == kStartSfKey)
            settings.game = GameMode::ShiningForce;
    }
}

void ReadOffsetsFile(const fs::path &path, OffsetTable &offsets)
{
    SettingsStream stream;
    if (!OpenExisting(stream, path))
        return;
    while (stream.ReadEntry() != ReadReport::ReadEnd) {
        if (stream.Key() == kOffsetsKey)
            ParseOffsetLine(offsets, stream.Value(), false);
    }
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

ProgramSettings ReadProgramSettings(const fs::path &directory)
{
    ProgramSettings settings;
    RegisterBuiltInOffsets(settings.offsets);
    ReadSettingsFile(directory / kSettingsFileName, settings);
    ReadOffsetsFile(directory / kOffsetsFileName, settings.offsets);
    return settings;
}
