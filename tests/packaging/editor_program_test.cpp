// The built editor and demo maker run the way a user or a script runs them:
// the editor's arguments reach it whole, its help needs no display, and a
// copy whose folder its user may not write keeps the settings in the user's
// own folder.
#include "core/version.h"
#include "tests/cli/cli_process.h"
#include "tests/common/scoped_env.h"
#include "tests/common/temp_dir.h"
#include "tests/packaging/command.h"
#include "tests/safety/child_process.h"
#include "tools/demo_state.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tavrel {

namespace fs = std::filesystem;

namespace {

constexpr GameMode kSf2 = GameMode::ShiningForce2;

fs::path Built(const char *program)
{
    return BinaryDir() / "bin" / program;
}

// A copy of the built editor and command line in a folder of their own, so
// that their settings files land there; the save states lie elsewhere.
class EditorProgramTest : public ::testing::Test
{
protected:
    EditorProgramTest()
    {
        for (const char *name : {"tavrel", "tavrel-cli"})
            fs::copy_file(Built(name), program.Path() / name);
        fs::create_directory(saves.Path() / "sub");
    }

    void WriteDemo(const std::string &name)
    {
        saves.Write(name, demo::MakeState(kSf2));
        fs::permissions(saves.Path() / name, fs::perms::all & ~fs::perms::owner_exec &
                                                 ~fs::perms::group_exec & ~fs::perms::others_exec);
    }

    // The editor, started in cwd, prints its title and the path of the open
    // file, and exits as its Exit command does; a minute at most.
    CliResult StartEditor(const std::vector<std::string> &args, const fs::path &cwd) const
    {
        std::vector<std::string> timed{"60", (program.Path() / "tavrel").string()};
        timed.insert(timed.end(), args.begin(), args.end());
        return RunCli(timed, cwd, "/usr/bin/timeout");
    }
    CliResult RunCommandLine(const std::vector<std::string> &args) const
    {
        return RunCli(args, saves.Path(), program.Path() / "tavrel-cli");
    }

    TempDir program;
    TempDir saves;
    TempDir config;
    ScopedEnv quit_{"TAVREL_QUIT_AFTER_START", "1"};
    ScopedEnv platform_{"QT_QPA_PLATFORM", "offscreen"};
    ScopedEnv config_home_{"XDG_CONFIG_HOME", (config.Path() / "xdg").string()};
};

TEST_F(EditorProgramTest, OpensEachArgumentWholeAsSeenFromWhereItStarted)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string cwd;    // below the saves folder
        std::string opened; // the path it opened, below the saves folder
        std::string title;  // empty: not compared
    };
    const std::string raw = "\x80\x9F\xA0\xFF.gme";
    const Case cases[] = {
        {{"--open", "slot.gs0"}, "", "slot.gs0", "Tavrel - slot.gs0 - Shining Force II"},
        {{"my \"best\" 'save'.GME"},
         "",
         "my \"best\" 'save'.GME",
         "Tavrel - my \"best\" 'save'.GME - Shining Force II"},
        {{raw}, "", raw, ""},
        {{"sub//./deep.gme"}, "", "sub/deep.gme", "Tavrel - deep.gme - Shining Force II"},
        {{"--open", "../slot.gs0"},
         "sub",
         "sub/../slot.gs0",
         "Tavrel - slot.gs0 - Shining Force II"},
        {{"a b.gs0", "--open"}, "", "", "Tavrel -  - Shining Force II"},
    };
    for (const char *name : {"slot.gs0", "my \"best\" 'save'.GME", "sub/deep.gme", "a b.gs0"})
        WriteDemo(name);
    WriteDemo(raw);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.front());
        const CliResult run = StartEditor(c.args, saves.Path() / c.cwd);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), 2u) << run.out;
        if (!c.title.empty()) {
            EXPECT_EQ(lines[0], c.title);
        }
        EXPECT_EQ(lines[1], c.opened.empty() ? "" : saves.File(c.opened));
    }
    // Each exit wrote the settings beside the program, the opened paths whole.
    const std::string settings = ReadText(program.Path() / "tavrel.cvn");
    EXPECT_NE(settings.find("\r\n" + saves.File(raw) + "\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\r\n" + saves.File("sub/deep.gme") + "\r\n"), std::string::npos);
}

// Answered before any window: with no display to show one, these still work.
TEST_F(EditorProgramTest, HelpAndVersionPrintAndExitWithoutAWindow)
{
    ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
    ScopedEnv display("DISPLAY", std::nullopt);
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    WriteDemo("a.gme");
    const CliResult help = StartEditor({"--help"}, saves.Path());
    EXPECT_EQ(help.exit_code, 0) << help.err;
    EXPECT_TRUE(help.out.starts_with("Usage: tavrel [FILE.gme]... [--open FILE]...\n")) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    EXPECT_EQ(StartEditor({"a.gme", "-h"}, saves.Path()).out, help.out);
    const CliResult version = StartEditor({"--version"}, saves.Path());
    EXPECT_EQ(version.exit_code, 0) << version.err;
    EXPECT_EQ(version.out, "tavrel " + std::string(kTavrelVersion) + "\n");
    EXPECT_EQ(program.Names(), (std::set<std::string>{"tavrel", "tavrel-cli"}));
    // Without those, the editor does need the display it is denied here.
    EXPECT_NE(StartEditor({"a.gme"}, saves.Path()).exit_code, 0);
}

TEST(MakeDemoTest, WritesOnlyNewFilesAndAnswersHelp)
{
    TempDir dir;
    const std::vector<std::uint8_t> mine{'m', 'i', 'n', 'e'};
    dir.Write("mine.gme", mine);
    struct Case
    {
        std::vector<std::string> args;
        int exit_code;
        std::string out_start;
        std::string err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: tavrel-make-demo PATH [sf2|sf1]\n", ""},
        {{"-h"}, 0, "Usage: tavrel-make-demo PATH [sf2|sf1]\n", ""},
        {{"sf2.gme"}, 0, "", ""},
        {{"sf1.gs0", "sf1"}, 0, "", ""},
        {{"mine.gme"}, 1, "", "tavrel-make-demo: mine.gme exists; it is left as it is\n"},
        {{"sf2.gme", "sf1"}, 1, "", "tavrel-make-demo: sf2.gme exists; it is left as it is\n"},
        {{"gone/x.gme"},
         1,
         "",
         "tavrel-make-demo: cannot write gone/x.gme: No such file or directory\n"},
        {{"x.gme", "sf3"}, 2, "", "Usage: tavrel-make-demo PATH [sf2|sf1]\n"},
        {{}, 2, "", "Usage: tavrel-make-demo PATH [sf2|sf1]\n"},
        {{"x.gme", "sf2", "more"}, 2, "", "Usage: tavrel-make-demo PATH [sf2|sf1]\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
        const CliResult run = RunCli(c.args, dir.Path(), Built("tavrel-make-demo"));
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_TRUE(run.out.starts_with(c.out_start)) << run.out;
        EXPECT_TRUE(c.out_start.empty() == run.out.empty()) << run.out;
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
        EXPECT_TRUE(c.err.empty() == run.err.empty()) << run.err;
    }
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"mine.gme", "sf1.gs0", "sf2.gme"}));
    EXPECT_EQ(dir.Read("mine.gme"), mine);
    EXPECT_EQ(dir.Read("sf2.gme"), demo::MakeState(GameMode::ShiningForce2));
    EXPECT_EQ(dir.Read("sf1.gs0"), demo::MakeState(GameMode::ShiningForce));
}

// Installed where its user may not write (here as the user "nobody" when the
// tests run as root), the editor keeps its settings in the user's folder,
// which it creates, and finds them there at the next start; the command line
// reads them there too, and creates nothing.
TEST_F(EditorProgramTest, AProgramFolderThatIsNotTheUsersKeepsNoSettings)
{
    if (geteuid() == 0 && !CanDropToNobody())
        GTEST_SKIP() << "running as root without a \"nobody\" user to check as";
    WriteDemo("a.gs0");
    WriteDemo("b.gs0");
    OpenFolderToNobody(config.Path().string());
    fs::permissions(program.Path(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const fs::path user = config.Path() / "xdg/tavrel";
    const auto as_user = [](const std::function<std::string()> &work) {
        return RunInChild(work, ChildUser::AsUnprivileged).value_or("(the child failed)");
    };

    EXPECT_EQ(as_user([&] { return std::to_string(RunCommandLine({"offsets"}).exit_code); }), "0");
    EXPECT_FALSE(fs::exists(config.Path() / "xdg")) << "the command line creates nothing";

    EXPECT_EQ(as_user([&] {
                  return StartEditor({"--open", "a.gs0"}, saves.Path()).out;
              }),
              "Tavrel - a.gs0 - Shining Force II\n" + saves.File("a.gs0") + "\n");
    EXPECT_EQ(fs::status(user).permissions(), fs::perms::owner_all);
    EXPECT_NE(ReadText(user / "tavrel.cvn").find("RECENT<\r\n" + saves.File("a.gs0") + "\r\n>"),
              std::string::npos);
    // An offset as the Add Offset dialog of another run would have filed it.
    std::ofstream(user / "offset.cvn", std::ios::binary) << "TYPE_OFF<\r\nzz9 400 0\r\n>\r\n";

    EXPECT_EQ(as_user([&] {
                  return StartEditor({"--open", "b.gs0"}, saves.Path()).out +
                         RunCommandLine({"offsets"}).out;
              }),
              "Tavrel - b.gs0 - Shining Force II\n" + saves.File("b.gs0") +
                  "\n"
                  "gs* at 10C78  for Shining Force II ^\n"
                  "gs* at C10A   for Shining Force ^\n"
                  "ks* at 10898  for Shining Force II ^\n"
                  "ks* at BD2A   for Shining Force ^\n"
                  "kes at E800   for Shining Force II ^\n"
                  "zz9 at 400    for Shining Force II \n");
    EXPECT_NE(
        ReadText(user / "tavrel.cvn")
            .find("RECENT<\r\n" + saves.File("b.gs0") + "\r\n" + saves.File("a.gs0") + "\r\n>"),
        std::string::npos);
    EXPECT_NE(ReadText(user / "offset.cvn").find("\r\nzz9 400 0\r\n"), std::string::npos);
    fs::permissions(program.Path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(program.Names(), (std::set<std::string>{"tavrel", "tavrel-cli"}));
}

} // namespace

} // namespace tavrel
