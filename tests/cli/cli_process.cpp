#include "tests/cli/cli_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

extern char **environ;

namespace {

std::string Slurp(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Captured output stays out of the working folder, whose entries some tests compare.
std::filesystem::path CapturePath(std::string_view stream)
{
    return std::filesystem::temp_directory_path() /
           ("tavrel-cli-test-" + std::to_string(getpid()) + "." + std::string(stream));
}

int Spawn(std::vector<std::string> argv_text, const std::filesystem::path &cwd,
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
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

std::filesystem::path BuiltCli()
{
    return TAVREL_CLI_PATH;
}

CliResult RunCli(const std::vector<std::string> &args, const std::filesystem::path &cwd,
                 const std::filesystem::path &program, const std::filesystem::path &out)
{
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::filesystem::path captured = out.empty() ? CapturePath("out") : out;
    const std::filesystem::path err = CapturePath("err");
    CliResult result;
    result.exit_code = Spawn(argv, cwd, captured, err);
    if (out.empty()) {
        result.out = Slurp(captured);
        std::filesystem::remove(captured);
    }
    result.err = Slurp(err);
    std::filesystem::remove(err);
    return result;
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
