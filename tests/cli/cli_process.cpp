#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char **environ;

namespace tavrel {

namespace {

std::string Slurp(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Captured output stays out of the working folder, whose entries some tests
// compare; each run has its own files, so that runs may overlap.
std::filesystem::path CapturePath(std::string_view stream)
{
    static int runs = 0;
    return std::filesystem::temp_directory_path() /
           ("tavrel-cli-test-" + std::to_string(getpid()) + "-" + std::to_string(runs++) + "." +
            std::string(stream));
}

pid_t Spawn(std::vector<std::string> argv_text, const std::filesystem::path &cwd,
            const std::filesystem::path &out, const std::filesystem::path &err)
{
    std::vector<char *> argv;
    for (std::string &arg : argv_text)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// The exit status, or -1 when the process did not end normally within limit.
int WaitFor(pid_t pid, std::chrono::seconds limit)
{
    if (pid < 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return ended == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    CliProcess process{.out = out.empty() ? CapturePath("out") : out,
                       .err = CapturePath("err"),
                       .captured = out.empty()};
    process.pid = Spawn(argv, cwd, process.out, process.err);
    return process;
}

CliResult Finish(const CliProcess &process, std::chrono::seconds limit)
{
    CliResult result;
    result.exit_code = WaitFor(process.pid, limit);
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

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace tavrel
