#include "settings/settings_location.h"

#include "settings/settings_files.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tavrel {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUserFolderName = "tavrel";

// True when this user may create files in the folder.
bool TakesNewFiles(const std::string &folder)
{
#ifdef _WIN32
    return _access(folder.c_str(), 2) == 0;
#else
    return access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

// In a folder that takes new files: true when the file is there to be read,
// or can be created. A file the user made read-only stays where it is, and is
// read but never replaced.
bool MayKeep(const std::string &file)
{
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    return !fs::exists(status) || fs::is_regular_file(status);
}

// A variable's value when it names an absolute path.
std::optional<std::string> AbsoluteVariable(const char *name)
{
    const char *value = std::getenv(name);
    if (!value || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}

} // namespace

std::string SettingsFolder(std::string_view program_directory)
{
    const std::string beside(program_directory);
    // The atomic replace puts a new file beside the old one, so even a file
    // that may be written needs a folder that takes new files.
    if (TakesNewFiles(beside.empty() ? "." : beside) &&
        MayKeep(SettingsFilePath(beside, kSettingsFileName)) &&
        MayKeep(SettingsFilePath(beside, kOffsetsFileName)))
        return beside;
    return UserSettingsFolder().value_or(beside);
}

std::optional<std::string> UserSettingsFolder()
{
    if (std::optional<std::string> config = AbsoluteVariable("XDG_CONFIG_HOME"))
        return SettingsFilePath(*config, kUserFolderName);
    if (std::optional<std::string> home = AbsoluteVariable("HOME"))
        return SettingsFilePath(SettingsFilePath(*home, ".config"), kUserFolderName);
    return std::nullopt;
}

void CreateSettingsFolder(const std::string &folder)
{
    std::error_code ec;
    if (folder.empty() || fs::exists(folder, ec))
        return;
    const fs::path path(folder);
    CreateSettingsFolder(path.parent_path().string());
    if (fs::create_directory(path, ec))
        fs::permissions(path, fs::perms::owner_all, ec);
}

std::string SettingsFilePath(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + std::string(name);
}

} // namespace tavrel
