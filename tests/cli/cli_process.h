#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/types.h>
#endif

namespace tavrel {

// What one run of tavrel-cli gave back.
struct CliResult
{
    int exit_code = -1; // -1 when the process did not end normally or in time
    std::string out;
    std::string err;
};

// A tavrel-cli started and not yet waited for.
struct CliProcess
{
#ifdef _WIN32
    void *handle = nullptr; // the process's
#else
    pid_t pid = -1;
#endif
    std::filesystem::path out; // where its output goes
    std::filesystem::path err;
    bool captured = true; // out is a file of the run's own, read back and removed
};

// The tavrel-cli that the build made.
std::filesystem::path BuiltCli();

// Starts program with args in the folder `cwd`, its output captured (or its
// standard output sent to `out`, such as /dev/full); no shell stands between,
// so arguments reach it exactly as given.
CliProcess StartCli(const std::vector<std::string> &args, const std::filesystem::path &cwd,
                    const std::filesystem::path &program = BuiltCli(),
                    const std::filesystem::path &out = {});
// Waits for it to end; one that hangs is killed after `limit`.
CliResult Finish(const CliProcess &process, std::chrono::seconds limit = std::chrono::seconds(60));

// Starts and finishes one run.
CliResult RunCli(const std::vector<std::string> &args, const std::filesystem::path &cwd,
                 const std::filesystem::path &program = BuiltCli(),
                 const std::filesystem::path &out = {});

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string &text);

} // namespace tavrel
