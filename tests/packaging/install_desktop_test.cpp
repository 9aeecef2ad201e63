/*
 * Runs the install-desktop script of a program folder made by InstallBuild, with HOME set to a
 * scratch home whose path holds a space and XDG_DATA_HOME unset, so that desktop files land under
 * that home's .local/share and the program under .local/opt/tavrel. SetUp creates the home and the
 * program folder before each test. Install runs the unpacked folder's script, while Uninstall runs
 * the installed copy's script with --uninstall. The tests check the files added and that nothing
 * is left afterwards. They also check that settings beside the installed editor and files of other
 * programs survive, and that the script refuses to replace a file it did not install.
 */
#include "tests/common/temp_dir.h"
#include "tests/packaging/command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

// The parent folders are created first, so a file can be written deep inside a home that holds
// nothing yet; binary mode keeps the text's line endings as given.
void WriteFile(const fs::path &file, const std::string &text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Returns the first line that begins with start, without its newline, or an empty string when no
// line does, as in a desktop entry without an "Exec=" line.
std::string LineStarting(const std::string &text, const std::string &start)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(start))
            return line;
    }
    return {};
}

// install-desktop in a home of its own (with a space in its path), from a
// program folder made by `cmake --install`.
class InstallDesktopTest : public ::testing::Test
{
protected:
    // The home must exist before any script runs with HOME pointing at it; an ASSERT failure here
    // ends the test before its body runs.
    void SetUp() override
    {
        fs::create_directory(home_);
        const CommandResult result = InstallBuild(folder_);
        ASSERT_EQ(result.status, 0) << result.output;
    }

    CommandResult Run(const fs::path &script, const std::string &arguments = {}) const
    {
        // With XDG_DATA_HOME removed, the script must derive its data folder from HOME; both the
        // home and the script path are quoted because each holds a space.
        return RunCommand("env -u XDG_DATA_HOME HOME=" + Quoted(home_) + " " + Quoted(script) +
                          " " + arguments);
    }
    CommandResult Install() const { return Run(folder_ / "install-desktop"); }
    // Runs the copy under .local/opt rather than the unpacked one, so the installed script has to
    // be able to remove its own install.
    CommandResult Uninstall() const { return Run(installed_ / "install-desktop", "--uninstall"); }

    TempDir scratch_;
    // Initialized in declaration order from scratch_, which is why scratch_ is declared before
    // these paths.
    const fs::path folder_ = scratch_.Path() / "unpacked tavrel";
    const fs::path home_ = scratch_.Path() / "home of user";
    const fs::path installed_ = home_ / ".local/opt/tavrel";
    const fs::path share_ = home_ / ".local/share";
};

TEST_F(InstallDesktopTest, AddsProgramEntryIconsAndTypeThenLeavesNoTrace)
{
    const CommandResult install = Install();
    ASSERT_EQ(install.status, 0) << install.output;

    EXPECT_EQ(FilesOf(installed_), InstalledFiles());
    std::set<std::string> desktop{"applications/tavrel.desktop", "mime/packages/tavrel-mime.xml",
                                  "icons/hicolor/scalable/apps/tavrel.svg"};
    for (const char *size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
        desktop.insert(std::string("icons/hicolor/") + size + "/apps/tavrel.png");
    for (const std::string &file : desktop)
        EXPECT_TRUE(fs::is_regular_file(share_ / file)) << file;

    const std::string entry = ReadText(share_ / "applications/tavrel.desktop");
    const fs::path program = installed_ / "bin/tavrel";
    // The program path is quoted in Exec because the home path has a space; %f hands the entry one
    // file at a time.
    EXPECT_EQ(LineStarting(entry, "Exec="), "Exec=\"" + program.string() + "\" --open %f");
    EXPECT_EQ(LineStarting(entry, "TryExec="), "TryExec=" + program.string());
    // The validator is optional; where it is not on the path, this check is skipped.
    if (RunCommand("command -v desktop-file-validate").status == 0) {
        const CommandResult valid =
            RunCommand("desktop-file-validate " + Quoted(share_ / "applications/tavrel.desktop"));
        EXPECT_EQ(valid.status, 0) << valid.output;
    }
    // Where update-mime-database exists, the install is expected to have run it, so that *.gs0 is
    // registered in globs2.
    if (RunCommand("command -v update-mime-database").status == 0) {
        EXPECT_NE(ReadText(share_ / "mime/globs2").find("application/x-genesis-save-state:*.gs0"),
                  std::string::npos);
    }

    const CommandResult uninstall = Uninstall();
    ASSERT_EQ(uninstall.status, 0) << uninstall.output;
    // After uninstall the home must hold nothing at all, including anything the install created.
    EXPECT_EQ(TreeOf(home_), std::set<std::string>{});
}

TEST_F(InstallDesktopTest, UninstallKeepsSettingsAndOtherProgramsFiles)
{
    const std::set<std::string> others{
        ".local/share/applications/other.desktop",
        ".local/share/applications/mimeinfo.cache",
        ".local/share/icons/hicolor/48x48/apps/other.png",
    };
    for (const std::string &file : others)
        WriteFile(home_ / file, "another program's " + file + "\n");
    ASSERT_EQ(Install().status, 0);
    // These settings are written after the install, as a run of the editor would write them;
    // uninstall must keep them even though they lie inside the installed folder.
    WriteFile(installed_ / "bin/tavrel.cvn", "* Tavrel Corvane data\r\n");
    WriteFile(installed_ / "bin/offset.cvn", "* Tavrel file types and hex offsets\r\n");

    const CommandResult uninstall = Uninstall();
    ASSERT_EQ(uninstall.status, 0) << uninstall.output;
    std::set<std::string> expected = others;
    expected.insert({".local/opt/tavrel/bin/tavrel.cvn", ".local/opt/tavrel/bin/offset.cvn"});
    EXPECT_EQ(FilesOf(home_), expected);
    EXPECT_EQ(ReadText(installed_ / "bin/tavrel.cvn"), "* Tavrel Corvane data\r\n");
    EXPECT_EQ(ReadText(home_ / ".local/share/icons/hicolor/48x48/apps/other.png"),
              "another program's .local/share/icons/hicolor/48x48/apps/other.png\n");
}

TEST_F(InstallDesktopTest, ReinstallReplacesTheProgramAndKeepsItsSettings)
{
    ASSERT_EQ(Install().status, 0);
    WriteFile(installed_ / "bin/tavrel.cvn", "AUTOSEARCH\r\n");
    // A run of the new copy left settings of its own: they stay with that copy.
    WriteFile(folder_ / "bin/tavrel.cvn", "STARTSF\r\n");

    // Reinstalls from the source tree's script over an existing install; the installed AUTOSEARCH
    // settings must win over the STARTSF ones that the new copy carries.
    const CommandResult again =
        Run(SourceDir() / "scripts/install-desktop", "--from " + Quoted(folder_));
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(ReadText(installed_ / "bin/tavrel.cvn"), "AUTOSEARCH\r\n");
    // After a reinstall, no file may be listed twice in the manifest.
    std::istringstream manifest(ReadText(share_ / "tavrel/install-manifest"));
    std::set<std::string> lines;
    for (std::string line; std::getline(manifest, line);)
        EXPECT_TRUE(lines.insert(line).second) << "listed twice: " << line;

    ASSERT_EQ(Uninstall().status, 0);
    EXPECT_EQ(FilesOf(home_), std::set<std::string>{".local/opt/tavrel/bin/tavrel.cvn"});
}

TEST_F(InstallDesktopTest, RefusesToReplaceAFileItDidNotInstall)
{
    const fs::path mine = share_ / "applications/tavrel.desktop";
    WriteFile(mine, "[Desktop Entry]\nName=my own\n");
    // A snapshot of the home before the refused install, which must leave it unchanged, with
    // nothing created.
    const std::set<std::string> before = TreeOf(home_);

    const CommandResult install = Install();
    EXPECT_NE(install.status, 0);
    EXPECT_NE(install.output.find(mine.string()), std::string::npos) << install.output;
    EXPECT_EQ(TreeOf(home_), before);
    EXPECT_EQ(ReadText(mine), "[Desktop Entry]\nName=my own\n");
}

TEST_F(InstallDesktopTest, UninstallWithoutAnInstallFailsAndChangesNothing)
{
    // Nothing is installed, so the script of the unpacked folder is run; it must exit with exactly
    // 1 and say "not installed".
    const CommandResult uninstall = Run(folder_ / "install-desktop", "--uninstall");
    EXPECT_EQ(uninstall.status, 1);
    EXPECT_NE(uninstall.output.find("not installed"), std::string::npos) << uninstall.output;
    EXPECT_EQ(TreeOf(home_), std::set<std::string>{});
}

} // namespace

} // namespace tavrel
