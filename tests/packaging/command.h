#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace tavrel {

// Shell commands and folder listings for the tests of the installed program.

struct CommandResult
{
    int status = -1;    // exit status; -1 when the command could not run or was killed
    std::string output; // standard output and standard error together
};

CommandResult RunCommand(const std::string &command);

// A path as one word of a shell command line.
std::string Quoted(const std::filesystem::path &path);

// Every file and folder below root, as paths relative to it ("bin", "bin/tavrel").
std::set<std::string> TreeOf(const std::filesystem::path &root);

// Every file below root (folders left out), relative to it.
std::set<std::string> FilesOf(const std::filesystem::path &root);

std::string ReadText(const std::filesystem::path &file);

// The files of an installed program folder, relative to it.
const std::set<std::string> &InstalledFiles();

// Installs the build into folder with `cmake --install`.
CommandResult InstallBuild(const std::filesystem::path &folder);

// Starts the editor of a program folder from another working folder, waits
// until it has created its settings files and ends it; true when both
// appeared beside the program.
bool EditorKeepsSettingsBesideItself(const std::filesystem::path &folder,
                                     const std::filesystem::path &workingFolder);

// The paths of the build this test belongs to.
std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();
std::string CMakeCommand();
std::string CPackCommand();

} // namespace tavrel
