// Where the settings files live is tested with the files themselves in
// settings_files_test.cpp; here, how the user's folder is named.
#include "settings/settings_location.h"

#include "tests/common/scoped_env.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavrel {

namespace {

TEST(SettingsLocationTest, TheUserFolderFollowsXdgConfigHomeElseHome)
{
    struct Case
    {
        std::optional<std::string> config_home;
        std::optional<std::string> home;
        std::optional<std::string> folder;
    };
    // An absolute path starts with its drive on Windows.
#ifdef _WIN32
    const std::string root = "C:";
#else
    const std::string root;
#endif
    const Case cases[] = {
        {root + "/cfg", root + "/home/me", root + "/cfg/tavrel"},
        {root + "/cfg/", root + "/home/me", root + "/cfg/tavrel"},
        {std::nullopt, root + "/home/me", root + "/home/me/.config/tavrel"},
        {"", root + "/home/me", root + "/home/me/.config/tavrel"},
        {"relative/cfg", root + "/home/me", root + "/home/me/.config/tavrel"},
        {std::nullopt, std::nullopt, std::nullopt},
        {"relative", "relative/home", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.config_home.value_or("(unset)") + " " + c.home.value_or("(unset)"));
        ScopedEnv config_home("XDG_CONFIG_HOME", c.config_home);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(UserSettingsFolder(), c.folder);
    }
}

TEST(SettingsLocationTest, WithNoUserFolderTheFilesStayBesideTheProgram)
{
    ScopedEnv config_home("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(SettingsFolder("/no/such/folder"), "/no/such/folder");
}

#ifndef _WIN32
// Root may write /usr/bin, where the package installs the programs: settings
// left there would outlive the package's removal.
TEST(SettingsLocationTest, TheSystemsProgramFoldersNeverHoldTheSettings)
{
    ScopedEnv config_home("XDG_CONFIG_HOME", "/cfg");
    for (const char *folder : {"/usr/bin", "/usr/bin/", "/bin", "/usr/local/bin"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(SettingsFolder(folder), "/cfg/tavrel");
    }
}
#endif

TEST(SettingsLocationTest, FilePaths)
{
    EXPECT_EQ(SettingsFilePath("/a", "tavrel.cvn"), "/a/tavrel.cvn");
    EXPECT_EQ(SettingsFilePath("/a/", "tavrel.cvn"), "/a/tavrel.cvn");
    EXPECT_EQ(SettingsFilePath("", "tavrel.cvn"), "tavrel.cvn");
}

} // namespace

} // namespace tavrel
