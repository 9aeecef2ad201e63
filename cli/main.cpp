// tavrel-cli: shows and changes the party in Shining Force and Shining Force II
// save states from the command line, on the editor's own engine.
#include "cli/backup_commands.h"
#include "cli/exit_codes.h"
#include "cli/find_command.h"
#include "cli/number_text.h"
#include "cli/offsets_command.h"
#include "cli/program_settings.h"
#include "cli/repair_command.h"
#include "cli/set_command.h"
#include "cli/show_command.h"
#include "cli/stderr_messenger.h"
#include "cli/stdout_buffer.h"
#include "core/version.h"
#include "io/real_file_system.h"
#include "savefile/backup_file_system.h"
#include "savefile/save_image.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#ifdef _WIN32
#include "io/windows_files.h"

#include <fcntl.h>
#include <io.h>
#include <vector>
#include <windows.h>

#include <shellapi.h>
#endif

using namespace tavrel;

namespace {

// Everything the command line can ask for; only one subcommand runs.
struct Requests
{
    ShowRequest show;
    // The find command's file and name; OpenFolders may replace the file with the State file
    // inside a folder.
    std::string find_file;
    std::string find_name;
    SetRequest set;
    RepairRequest repair;
    // The backups command's file, used as typed, since OpenFolders leaves it alone.
    std::string backups_file;
    RestoreRequest restore;
    bool no_backup = false; // for the one command that runs
};

// CLI11 reports in several lines; scripts read one line per problem.
std::string OneLine(const CLI::App *, const CLI::Error &error)
{
    return std::string("tavrel-cli: ") + error.what() + '\n';
}

// The lambda returns an empty string to accept, and any other text is the error CLI11 shows. It
// only checks the text; the option's own function parses it again to store the value.
const CLI::Validator kHexOffset(
    [](std::string &text) {
        return ParseHexOffset(text) ? std::string() : "not a hexadecimal offset: " + text;
    },
    "HEX");

void AddLocationOptions(CLI::App &command, LocationOptions &location)
{
    command
        .add_option_function<std::string>(
            "--game",
            [&location](const std::string &game) {
                // IsMember has already limited the text to sf2 or sf1, so anything other than sf1
                // means Shining Force II.
                location.game = game == "sf1" ? GameMode::ShiningForce : GameMode::ShiningForce2;
            },
            "sf2 (Shining Force II) or sf1 (Shining Force); default: the game whose party stands "
            "where the file's format keeps it, else the editor's start-up game")
        ->check(CLI::IsMember({"sf2", "sf1"}));
    // Kept as a pointer so the exclusions below can name it; kHexOffset runs before the function,
    // so ParseHexOffset there never sees bad text.
    CLI::Option *offset =
        command
            .add_option_function<std::string>(
                "--offset",
                [&location](const std::string &text) { location.offset = ParseHexOffset(text); },
                "Roster base in hexadecimal; no offset table, no search")
            ->check(kHexOffset);
    CLI::Option *name = command.add_option_function<std::string>(
        "--name", [&location](const std::string &text) { location.name = text; },
        "Search for this main character's name (same case); no offset table");
    CLI::Option *slot =
        command
            .add_option_function<int>(
                "--slot", [&location](int number) { location.slot = number; },
                "Battery saves: this slot (1-3) instead of the first the game would load")
            ->check(CLI::Range(1, 3));
    // Offset, name and slot each fix how the roster is found, so any two of them together make the
    // parse fail.
    offset->excludes(name);
    slot->excludes(offset)->excludes(name);
}

void AddForce(CLI::App &command, bool &force)
{
    command.add_flag("--force", force,
                     "Write even where the roster does not look like a party of the game");
}

void AddNoBackup(CLI::App &command, bool &no_backup)
{
    // The flag writes into Requests::no_backup, which every writing command shares since only one
    // command runs.
    command.add_flag("--no-backup", no_backup,
                     "Keep no copy of the file as it was before this command writes it");
}

void AddShow(CLI::App &app, ShowRequest &show)
{
    CLI::App *command = app.add_subcommand("show", "Print the party: 30 records, gold, caravan");
    // required makes a missing file a parse error, which exits 2.
    command->add_option("FILE", show.file, "Save state")->required();
    AddLocationOptions(*command, show.location);
    command->add_flag("--json", show.json, "One JSON document instead of the table");
    command->footer("Examples:\n"
                    "  tavrel-cli show slot.gs0\n"
                    "  tavrel-cli show slot.gs1 --game sf1 --json\n"
                    "  tavrel-cli show dump.bin --name SARAH\n"
                    "  tavrel-cli show dump.bin --offset 10C78");
}

void AddFind(CLI::App &app, Requests &requests)
{
    CLI::App *command =
        app.add_subcommand("find", "Print every offset where the name search stops, in hex");
    // Both positionals are required and are filled in order: file, then name.
    command->add_option("FILE", requests.find_file, "Save state")->required();
    command->add_option("NAME", requests.find_name, "Name to search for (same case)")->required();
    command->footer("Examples:\n"
                    "  tavrel-cli find slot.gs0 BOWIE\n"
                    "  tavrel-cli find dump.bin Max");
}

void AddSet(CLI::App &app, SetRequest &set, bool &no_backup)
{
    CLI::App *command = app.add_subcommand("set", "Change fields of one character or the party");
    command->add_option("FILE", set.file, "Save state")->required();
    command->add_option("CHARACTER", set.character, "Index 0-29, or the name of the character")
        ->required();
    // Takes every positional after CHARACTER, so several FIELD=VALUE pairs can follow in one
    // command; at least one is required.
    command
        ->add_option("assignments", set.assignments,
                     "name, class, level, hp_max, hp_now, mp_max, mp_now, att_base, att_mod, "
                     "def_base, def_mod, agi_base, agi_mod, mov_base, mov_mod, exp, kills, "
                     "defeats, item0-3, item0-3_equipped, item0-3_cracked, spell0-3, "
                     "spell0-3_level, gold, caravan0-63, caravan_count")
        ->type_name("FIELD=VALUE")
        ->required();
    AddLocationOptions(*command, set.location);
    command->add_flag("--dry-run", set.dry_run, "Print the changed bytes, write nothing");
    AddForce(*command, set.force);
    AddNoBackup(*command, no_backup);
    command->footer("Values are numbers (decimal or 0x hex) or names from the game's lists;\n"
                    "numbers keep their low 8, 16 or 24 bits, as in the editor.\n"
                    "Examples:\n"
                    "  tavrel-cli set slot.gs0 BOWIE hp_max=999 hp_now=999\n"
                    "  tavrel-cli set slot.gs0 1 \"item0=Power Ring\" item0_equipped=1\n"
                    "  tavrel-cli set slot.gs0 SARAH spell0=Heal spell0_level=4 class=PRST\n"
                    "  tavrel-cli set slot.gs0 0 gold=50000 \"caravan3=Medical Herb\" --dry-run\n"
                    "  tavrel-cli set slot.gs1 Max --game sf1 \"item1=Power Potion\"");
}

void AddRepairs(CLI::App &app, RepairRequest &request, bool &no_backup)
{
    // One subcommand per entry of RepairCommands. They all fill the same RepairRequest, since
    // require_subcommand(1) lets only one of them be parsed.
    for (const RepairCommand &repair : RepairCommands()) {
        const std::string name(repair.name);
        CLI::App *command = app.add_subcommand(name, std::string(repair.description));
        // Any number of files, at least one, all collected into request.files.
        command->add_option("FILE", request.files, "Save states")->required();
        AddLocationOptions(*command, request.location);
        command->add_flag("--dry-run", request.dry_run, "Print the changed bytes, write nothing");
        AddForce(*command, request.force);
        AddNoBackup(*command, no_backup);
        // The callback runs only for the chosen subcommand and records which repair to run. The
        // repair is copied into the lambda so it outlives the loop's reference.
        command->callback([&request, which = repair.repair] { request.repair = which; });
        command->footer("Examples:\n  tavrel-cli " + name + " slot.gs0 slot.gs1\n  tavrel-cli " +
                        name + " --game sf1 saves/*.gs0\n  tavrel-cli " + name +
                        " slot.gs0 --dry-run");
    }
}

void AddBackups(CLI::App &app, Requests &requests)
{
    // Only reads backups; its file is not resolved by OpenFolders.
    CLI::App *list = app.add_subcommand(
        "backups", "List the copies kept of a file before Tavrel wrote it, newest first");
    list->add_option("FILE", requests.backups_file, "Save state")->required();
    list->footer(
        "Copies are kept in $XDG_DATA_HOME/tavrel/backups (~/.local/share/tavrel/backups),\n"
        "the newest 10 of each file (BACKUPS=N in tavrel.cvn; 0 keeps none).\n"
        "Example:\n  tavrel-cli backups slot.gs0");
    CLI::App *restore = app.add_subcommand("restore", "Put a kept copy back in the file's place");
    restore->add_option("FILE", requests.restore.file, "Save state")->required();
    restore->add_option("N", requests.restore.number, "Which copy, as `backups` numbers them")
        ->default_str("1")
        ->check(CLI::PositiveNumber);
    AddNoBackup(*restore, requests.no_backup);
    restore->footer("The file as it is is kept as a copy first.\n"
                    "Examples:\n  tavrel-cli restore slot.gs0\n  tavrel-cli restore slot.gs0 3");
}

// The first word that is not an option names the command; CLI11 would only
// call it an unexpected argument.
std::optional<std::string> UnknownCommand(const CLI::App &app, int argc, char **argv)
{
    // Words starting with '-' are skipped, so --help or --version on its own finds no word and
    // leaves them to CLI11.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.starts_with('-'))
            continue;
        const auto named = [&word](const CLI::App *command) { return command->check_name(word); };
        // The filter keeps subcommands whose name or alias matches the word. None matching means
        // the word names no command, e.g. shwo in tavrel-cli shwo slot.gs0.
        if (app.get_subcommands(named).empty())
            return word;
        // Only the first such word is checked; later ones are left to CLI11.
        break;
    }
    return std::nullopt;
}

// Output that did not reach its file (a full disk, a closed pipe) fails the run.
int FinishOutput(int status, int error)
{
    // error is an errno code passed to strerror; zero means the output reached its destination.
    if (error == 0)
        return status;
    std::fprintf(stderr, "tavrel-cli: error writing the output: %s\n", std::strerror(error));
    // A failed run keeps its own status, and only a success turns into kExitFileFailed, so a usage
    // error still exits 2.
    return status == kExitOk ? kExitFileFailed : status;
}

// A folder holding a State file (OpenEmu's .oesavestate) stands for that file,
// as it does in the editor.
void OpenFolders(Requests &requests)
{
    // The show, find and set files and every repair file are resolved; backups and restore take
    // the path as typed.
    FileSystem &disk = DiskFileSystem();
    for (std::string *file : {&requests.show.file, &requests.find_file, &requests.set.file})
        *file = FileToOpen(disk, *file);
    for (std::string &file : requests.repair.files)
        file = FileToOpen(disk, file);
}

int Run(const CLI::App &app, const Requests &requests, StderrMessenger &messenger,
        const ProgramSettings &settings)
{
    // Commands that only read come first and need neither backups nor a writing file system.
    if (app.got_subcommand("show"))
        return RunShow(requests.show, settings, messenger, std::cout);
    if (app.got_subcommand("find"))
        return RunFind(requests.find_file, requests.find_name, messenger, std::cout);
    if (app.got_subcommand("offsets"))
        return RunOffsets(settings, std::cout);
    // Looked up once and shared by backups, set, restore and the repairs; each of them takes the
    // optional as it is.
    const std::optional<std::string> folder = BackupFolder();
    if (app.got_subcommand("backups"))
        return RunBackups(requests.backups_file, folder, messenger, std::cout, DiskFileSystem());
    // --no-backup sets the kept count to zero for this run only; the settings keep the configured
    // number.
    const int kept = requests.no_backup ? 0 : settings.backups_kept;
    if (app.got_subcommand("set") || app.got_subcommand("restore")) {
        // set and restore write through the backup layer straight onto the disk file system, with
        // no batching.
        BackupFileSystem files(DiskFileSystem(), messenger, folder, kept);
        return app.got_subcommand("set")
                   ? RunSet(requests.set, settings, messenger, std::cout, files)
                   : RunRestore(requests.restore, folder, messenger, std::cout, files);
    }
    // The batch holds every rename to its end, so its files are named at once.
    RealFileSystem disk(RealFileSystem::Temps::Named);
    // The batch flushes the copies with its own files, before any is replaced.
    BackupFileSystem files(disk, messenger, folder, kept, BackupFileSystem::Flush::WithBatch);
    // Only a repair can be left here, because every other command returned above and exactly one
    // command was parsed.
    return RunRepair(requests.repair, settings, messenger, std::cout, files);
}

int RunProgram(int argc, char **argv)
{
    CLI::App app("Shows and changes the party in Shining Force and Shining Force II save states.",
                 "tavrel-cli");
    app.failure_message(OneLine);
    // Exactly one subcommand is required; none or two is a parse error.
    app.require_subcommand(1);
    app.footer("The offset table and the default name come from the editor's offset.cvn and\n"
               "tavrel.cvn, beside this program when they may be written there, else in\n"
               "$XDG_CONFIG_HOME/tavrel (~/.config/tavrel); they are only read.\n"
               "Before a command first writes a file, a copy of it is kept (see backups).\n"
               "Exit status: 0 done, 1 a file (or the output) failed, 2 usage error.\n"
               "Run tavrel-cli COMMAND --help for the examples of each command.");
    // CLI11 handles --version while parsing: it throws, and the catch below turns that into status
    // 0 through app.exit.
    app.set_version_flag("--version", "tavrel-cli " + std::string(kTavrelVersion),
                         "Print the version and exit");
    Requests requests;
    AddShow(app, requests.show);
    AddFind(app, requests);
    AddSet(app, requests.set, requests.no_backup);
    AddRepairs(app, requests.repair, requests.no_backup);
    AddBackups(app, requests);
    app.add_subcommand("offsets", "Print the offset table as the Add an Offset list shows it")
        ->footer("Example:\n  tavrel-cli offsets");
    // Checked before parsing so that a mistyped command gets its own message and exits 2 instead
    // of getting CLI11's unexpected-argument error.
    if (const std::optional<std::string> unknown = UnknownCommand(app, argc, argv)) {
        std::fprintf(stderr, "tavrel-cli: unknown command '%s'; see tavrel-cli --help\n",
                     unknown->c_str());
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        // app.exit prints the help, the version or the error. Help and version give 0, and any
        // other code becomes kExitUsage.
        return app.exit(error) == kExitOk ? kExitOk : kExitUsage;
    }
    // Paths are resolved only after parsing has filled the requests, and before any command opens
    // them.
    OpenFolders(requests);
    StderrMessenger messenger;
    // Settings are read from the folder of argv[0], so on Windows the UTF-8 arguments built in
    // main name it.
    const ProgramSettings settings = ReadProgramSettings(ProgramDirectory(argv[0]));
    return Run(app, requests, messenger, settings);
}

#ifdef _WIN32
// Windows hands main its arguments in the system's code page, which cannot
// name every file: they are taken from the UTF-16 command line instead, as
// the UTF-8 that paths are in the engine.
std::vector<std::string> Utf8Arguments()
{
    int count = 0;
    // A null result from CommandLineToArgvW leaves the list empty, because count is only read when
    // wide is not null.
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i)
        arguments.push_back(Utf8Path(wide[i]));
    // The wide array is one block owned by the caller, freed after every string has been copied
    // out of it.
    LocalFree(wide);
    return arguments;
}
#endif

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    // arguments must outlive the run, since pointers point into its strings.
    std::vector<std::string> arguments = Utf8Arguments();
    std::vector<char *> pointers;
    for (std::string &argument : arguments)
        pointers.push_back(argument.data());
    // A null entry ends the list, as argv[argc] is null for main's own arguments.
    pointers.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    // From here on argc and argv are the UTF-8 list, so everything after sees only these.
    argv = pointers.data();
    // Output is bytes, as on every other system: lines end in "\n" alone.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    // All of std::cout goes through output, which keeps a write error for FinishOutput.
    StdoutBuffer output;
    std::streambuf *const standard = std::cout.rdbuf(&output);
    const int status = RunProgram(argc, argv);
    // Flushed before the swap back so that the last buffered text goes through output and its
    // error is counted.
    std::cout.flush();
    // The old buffer is put back before output is destroyed, so std::cout never points at a dead
    // buffer.
    std::cout.rdbuf(standard);
    return FinishOutput(status, output.Error());
}
