#include "app/warm_up.h"
#include "core/version.h"
#include "resources/control_ids.h"
#include "savefile/offset_table.h"
#include "settings/command_line.h"
#include "ui/editor_state.h"
#include "ui/main_dialog.h"
#include "ui/path_text.h"
#include "ui/qt_prompter.h"
#include "ui/startup_probe.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

using namespace tavrel;

namespace {

constexpr const char *kUsage =
    "Usage: tavrel [FILE.gme]... [--open FILE]...\n"
    "Edits the party in Shining Force and Shining Force II emulator save states.\n"
    "\n"
    "  FILE.gme     open each file whose name ends in \"gme\" (in any letter case)\n"
    "  --open FILE  open FILE, whatever its name\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "The settings, tavrel.cvn and offset.cvn, stay beside the program when it may\n"
    "write them there, else in $XDG_CONFIG_HOME/tavrel (by default ~/.config/tavrel).\n"
    "tavrel-cli makes the same edits from a terminal.\n";

// Set for the tests of the built program: the editor starts, prints its title
// and the path of the open file, and exits the way the Exit command does.
constexpr const char *kQuitAfterStart = "TAVREL_QUIT_AFTER_START";

// The arguments after the program's name, bytes as the system gave them.
std::vector<std::string> Arguments(int argc, char **argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

// The folder the program was started from, which relative paths name files in.
std::string StartFolder()
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    return ec ? std::string() : folder.string();
}

void QuitAfterStart(MainDialog &dialog, const EditorState &state)
{
    QTimer::singleShot(0, &dialog.window(), [&dialog, &state] {
        std::printf("%s\n%s\n", dialog.window().windowTitle().toUtf8().constData(),
                    state.session.image.path.value_or("").c_str());
        std::fflush(stdout);
        dialog.window().menuAction(ids::kExit)->trigger();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    // Answered before Qt starts, so that no display is needed.
    const EditorArguments asked = ReadEditorArguments(Arguments(argc, argv));
    if (asked.help || asked.version) {
        if (asked.help)
            std::fputs(kUsage, stdout);
        else
            std::printf("tavrel %s\n", std::string(kTavrelVersion).c_str());
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }

    std::jthread fonts = WarmUpFonts();
    QApplication application(argc, argv);
    const std::jthread imagePlugins = WarmUpImagePlugins();
    // Qt has taken its own options (such as -platform) out of argv by now.
    const std::vector<std::string> arguments = Arguments(argc, argv);

    // Out of memory ends the program through std::bad_alloc with a failure
    // status, never as a normal end.
    EditorState state;
    state.stream.SetProgramDirectory(TextToPath(QCoreApplication::applicationDirPath()));
    RegisterBuiltInOffsets(state.offsets);

    if (fonts.joinable())
        fonts.join(); // before the window measures its first text
    QtPrompter prompter;
    MainDialog dialog(state, prompter, arguments, StartFolder());
    ArmStartupProbe(&dialog.window());
    if (qEnvironmentVariableIsSet(kQuitAfterStart))
        QuitAfterStart(dialog, state);
    dialog.Run();
    return 0;
}
