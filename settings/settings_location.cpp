#include "settings/settings_location.h"

#include "io/path_ops.h"
#include "settings/settings_files.h"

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

// True when this user may write the file, or create files in the folder.
bool MayWrite(const std::string &path, bool folder)
{
#ifdef _WIN32
    std::error_code ec;
    return (!folder || fs::is_directory(path, ec)) && _access(path.c_str(), 2) == 0;
#else
    return access(path.c_str(), folder ? W_OK | X_OK : W_OK) == 0;
#endif
}

// In a folder that takes new files: true when the file can be created, or is
// a file this user may write. A file made read-only there would keep every
// later change from being saved, so it sends both files elsewhere.
bool MayKeep(const std::string &file)
{
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    return !fs::exists(status) || (fs::is_regular_file(status) && MayWrite(file, false));
}

// A folder that the system's programs share, where a package installs ours,
// is no program folder of Tavrel's own: settings never go there, not even for
// root, who may write it.
bool SharedProgramFolder(const std::string &folder)
{
#ifdef _WIN32
    (void)folder;
    return false;
#else
    std::error_code ec;
    const fs::path real = fs::canonical(folder.empty() ? "." : folder, ec);
    if (ec)
        return false;
    for (const char *shared :
         {"/bin", "/usr/bin", "/usr/games", "/usr/local/bin", "/usr/local/games"}) {
        if (real == shared)
            return true;
    }
    return false;
#endif
}

} // namespace

std::string SettingsFolder(std::string_view program_directory)
{
    const std::string beside(program_directory);
    // The atomic replace puts a new file beside the old one, so even a file
    // that may be written needs a folder that takes new files.
    if (!SharedProgramFolder(beside) && MayWrite(beside.empty() ? "." : beside, true) &&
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
