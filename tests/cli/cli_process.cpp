/*
 * Runs the built command-line program as a separate process with no shell in between, sends its
 * standard output and error to files of their own, then waits for it within a time limit and reads
 * those files back. StartCli puts the program path in front of the arguments and picks the capture
 * paths, Spawn starts the process, and Finish waits, reads and deletes the captured files. RunCli
 * chains the two. Windows and POSIX each get their own Spawn and WaitFor, chosen at compile time,
 * behind the same flow.
 */
#include "tests/cli/cli_process.h"

#ifdef _WIN32
#include "io/windows_files.h"

#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared so that posix_spawn can hand this process's own environment to the child.
extern char **environ;
#endif

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace tavrel {

namespace {

// A file that cannot be opened reads as an empty string, because both stream iterators then
// compare equal at once.
std::string Slurp(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Captured output stays out of the working folder, whose entries some tests
// compare; each run has its own files, so that runs may overlap.
std::filesystem::path CapturePath(std::string_view stream)
{
    // The process id keeps names apart between test processes running at the same time, and the
    // counter keeps them apart between calls within one. A run that captures its output takes two
    // numbers, one for out and one for err.
    static int runs = 0;
    return std::filesystem::temp_directory_path() /
           ("tavrel-cli-test-" + std::to_string(getpid()) + "-" + std::to_string(runs++) + "." +
            std::string(stream));
}

#ifdef _WIN32
// One argument as the C runtime splits a command line: in quotes, with the
// backslashes before a quote, and the quote itself, escaped.
std::wstring Quoted(const std::wstring &arg)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// The handle is marked inheritable so the child can use it, and CREATE_ALWAYS truncates the output
// of any earlier run.
HANDLE Inherited(const std::filesystem::path &path)
{
    SECURITY_ATTRIBUTES inherit{.nLength = sizeof(SECURITY_ATTRIBUTES),
                                .lpSecurityDescriptor = nullptr,
                                .bInheritHandle = TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void *Spawn(const std::vector<std::string> &argv_text, const std::filesystem::path &cwd,
            const std::filesystem::path &out, const std::filesystem::path &err)
{
    std::wstring command;
    for (const std::string &arg : argv_text)
        command += (command.empty() ? L"" : L" ") + Quoted(WidePath(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = Inherited(out);
    startup.hStdError = Inherited(err);
    PROCESS_INFORMATION started{};
    // Handles are inherited (TRUE), so the two output files reach the child. The parent closes its
    // own copies straight after, whether or not the start succeeded.
    const bool spawned = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        cwd.c_str(), &startup, &started);
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    if (!spawned)
        return nullptr;
    // Only the process handle is kept; WaitFor closes it.
    CloseHandle(started.hThread);
    return started.hProcess;
}

int WaitFor(void *process, std::chrono::seconds limit)
{
    if (!process)
        return -1;
    DWORD code = 0;
    // The limit is given in milliseconds. On a timeout the process is terminated and waited for,
    // so that it no longer holds the captured files when they are read back.
    const DWORD waited = WaitForSingleObject(process, static_cast<DWORD>(limit.count() * 1000));
    if (waited != WAIT_OBJECT_0) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, INFINITE);
    }
    const bool ended = waited == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return ended ? static_cast<int>(code) : -1;
}
#else
pid_t Spawn(std::vector<std::string> argv_text, const std::filesystem::path &cwd,
            const std::filesystem::path &out, const std::filesystem::path &err)
{
    // The pointers point into argv_text, which is taken by value so that its strings stay alive
    // and writable for posix_spawn.
    std::vector<char *> argv;
    for (std::string &arg : argv_text)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order they were added, so the output paths are opened before the
    // child changes to cwd.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the program must be given as a path.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// The exit status, or -1 when the process did not end normally within limit.
int WaitFor(pid_t pid, std::chrono::seconds limit)
{
    if (pid < 0)
        return -1;
    // Polls every millisecond without blocking until the child ends or the deadline passes.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A child still running at the deadline is killed and reaped, so no zombie is left behind.
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    // A waitpid error or a death by signal both count as -1.
    return ended == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

} // namespace

std::filesystem::path BuiltCli()
{
    return TAVREL_CLI_PATH;
}

CliProcess StartCli(const std::vector<std::string> &args, const std::filesystem::path &cwd,
                    const std::filesystem::path &program, const std::filesystem::path &out)
{
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // When the caller names `out`, the output is not captured: result.out stays empty, and that
    // path is never removed.
    CliProcess process{.out = out.empty() ? CapturePath("out") : out,
                       .err = CapturePath("err"),
                       .captured = out.empty()};
#ifdef _WIN32
    process.handle = Spawn(argv, cwd, process.out, process.err);
#else
    process.pid = Spawn(argv, cwd, process.out, process.err);
#endif
    return process;
}

CliResult Finish(const CliProcess &process, std::chrono::seconds limit)
{
    CliResult result;
#ifdef _WIN32
    result.exit_code = WaitFor(process.handle, limit);
#else
    result.exit_code = WaitFor(process.pid, limit);
#endif
    if (process.captured) {
        result.out = Slurp(process.out);
        std::filesystem::remove(process.out);
    }
    result.err = Slurp(process.err);
    std::filesystem::remove(process.err);
    return result;
}

CliResult RunCli(const std::vector<std::string> &args, const std::filesystem::path &cwd,
                 const std::filesystem::path &program, const std::filesystem::path &out)
{
    return Finish(StartCli(args, cwd, program, out));
}

// std::getline drops each line end. Empty text gives no lines, a trailing newline adds no empty
// line, and "a\n\nb" gives three lines.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace tavrel
