#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What one run of tavrel-cli gave back.
struct CliResult
{
    int exit_code = -1; // -1 when the process did not end normally
    std::string out;
    std::string err;
};

// The tavrel-cli that the build made.
std::filesystem::path BuiltCli();

// Runs program with args in the folder `cwd`, its output captured (or its
// standard output sent to `out`, such as /dev/full); no shell stands between,
// so arguments reach it exactly as given.
CliResult RunCli(const std::vector<std::string> &args, const std::filesystem::path &cwd,
                 const std::filesystem::path &program = BuiltCli(),
                 const std::filesystem::path &out = {});

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string &text);
