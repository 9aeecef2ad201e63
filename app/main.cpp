#include "app/warm_up.h"
#include "savefile/offset_table.h"
#include "settings/command_line.h"
#include "ui/editor_state.h"
#include "ui/main_dialog.h"
#include "ui/path_text.h"
#include "ui/qt_prompter.h"
#include "ui/startup_probe.h"

#include <QApplication>
#include <QStringList>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The command line as one text, the way the settings' tokenizer reads the
// Windows one: the program's own absolute path first, then the arguments,
// each quoted when it holds a space.
std::string CommandLineText()
{
    QStringList words{QCoreApplication::applicationFilePath()};
    words += QCoreApplication::arguments().mid(1);
    std::string line;
    for (const QString &word : words) {
        const std::string path = TextToPath(word);
        if (!line.empty())
            line += ' ';
        line += path.find(' ') == std::string::npos ? path : '"' + path + '"';
    }
    return line;
}

} // namespace

int main(int argc, char *argv[])
{
    std::jthread fonts = WarmUpFonts();
    QApplication application(argc, argv);
    const std::jthread imagePlugins = WarmUpImagePlugins();
    const std::string commandLine = CommandLineText();

    // Out of memory ends the program through std::bad_alloc with a failure
    // status, never as a normal end.
    EditorState state;
    const std::string directory = ProgramDirectoryFromCommandLine(commandLine);
    state.stream.SetProgramDirectory(directory);
    std::error_code ignored;
    std::filesystem::current_path(directory, ignored);
    RegisterBuiltInOffsets(state.offsets);

    if (fonts.joinable())
        fonts.join(); // before the window measures its first text
    QtPrompter prompter;
    MainDialog dialog(state, prompter, commandLine);
    ArmStartupProbe(&dialog.window());
    dialog.Run();
    return 0;
}
