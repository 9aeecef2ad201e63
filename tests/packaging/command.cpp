/*
 * Helpers for the packaging tests. They run shell commands through popen, capturing standard
 * output and standard error together, and quote paths so they pass to the shell as single words.
 * They also list folder trees, read files, and return the source, build and tool paths fixed at
 * compile time by the TAVREL_ macros. InstallBuild and EditorKeepsSettingsBesideItself build on
 * RunCommand and Quoted.
 */
#include "tests/packaging/command.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace tavrel {

namespace fs = std::filesystem;

CommandResult RunCommand(const std::string &command)
{
    CommandResult result;
    // Appending 2>&1 sends standard error into the same pipe, so output holds both in the order
    // they were written.
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    // When popen fails, the result keeps status -1 and an empty output.
    if (!pipe)
        return result;
    std::array<char, 4096> buffer;
    // The loop ends when fread returns 0, at end of stream or on a read error.
    while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        result.output.append(buffer.data(), read);
    const int status = pclose(pipe);
    // pclose returns a wait status. Only a normal exit sets status, so a command killed by a
    // signal leaves -1.
    if (status != -1 && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

std::string Quoted(const fs::path &path)
{
    // Single quotes stop every shell expansion. An embedded quote closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : path.string()) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::set<std::string> TreeOf(const fs::path &root)
{
    std::set<std::string> tree;
    // The iterator throws if root cannot be opened. Order comes from the set, not from the
    // directory.
    for (const auto &entry : fs::recursive_directory_iterator(root))
        tree.insert(fs::relative(entry.path(), root).string());
    return tree;
}

std::set<std::string> FilesOf(const fs::path &root)
{
    std::set<std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        // is_directory follows symlinks, so a link to a folder is left out too.
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), root).string());
    }
    return files;
}

std::string ReadText(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    // Binary mode keeps the bytes unchanged. A file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path SourceDir()
{
    return TAVREL_SOURCE_DIR;
}

fs::path BinaryDir()
{
    return TAVREL_BINARY_DIR;
}

std::string CMakeCommand()
{
    return TAVREL_CMAKE;
}

std::string CPackCommand()
{
    return TAVREL_CPACK;
}

const std::set<std::string> &InstalledFiles()
{
    // Built once, on first call, and shared by every caller afterwards.
    static const std::set<std::string> files{
        "README.txt",
        "install-desktop",
        "bin/tavrel",
        "bin/tavrel-cli",
        "bin/tavrel-make-demo",
        "share/applications/tavrel.desktop",
        "share/bash-completion/completions/tavrel-cli",
        "share/doc/tavrel/README.md",
        "share/doc/tavrel/copyright",
        "share/icons/hicolor/16x16/apps/tavrel.png",
        "share/icons/hicolor/32x32/apps/tavrel.png",
        "share/icons/hicolor/48x48/apps/tavrel.png",
        "share/icons/hicolor/64x64/apps/tavrel.png",
        "share/icons/hicolor/128x128/apps/tavrel.png",
        "share/icons/hicolor/256x256/apps/tavrel.png",
        "share/icons/hicolor/scalable/apps/tavrel.svg",
        "share/man/man1/tavrel.1.gz",
        "share/man/man1/tavrel-cli.1.gz",
        "share/man/man1/tavrel-make-demo.1.gz",
        "share/metainfo/io.github.tavrel.tavrel.metainfo.xml",
        "share/mime/packages/tavrel-mime.xml",
    };
    return files;
}

CommandResult InstallBuild(const fs::path &folder)
{
    return RunCommand(CMakeCommand() + " --install " + Quoted(BinaryDir()) + " --prefix " +
                      Quoted(folder));
}

bool EditorKeepsSettingsBesideItself(const fs::path &folder, const fs::path &workingFolder)
{
    const fs::path bin = folder / "bin";
    // The editor starts in the background with the offscreen platform. The script polls every 0.1
    // s, up to 300 times (about 30 seconds), for both settings files, then kills the editor and
    // waits for it.
    const std::string script =
        "cd " + Quoted(workingFolder) + " || exit; QT_QPA_PLATFORM=offscreen " +
        Quoted(bin / "tavrel") + " & pid=$!; for i in $(seq 300); do [ -f " +
        Quoted(bin / "tavrel.cvn") + " ] && [ -f " + Quoted(bin / "offset.cvn") +
        " ] && break; sleep 0.1; done; kill $pid; wait $pid";
    // The exit status is ignored; the answer comes from the file checks below.
    RunCommand("bash -c " + Quoted(script));
    // The settings must also be absent from the working folder, so a file written relative to the
    // current folder fails the check.
    return fs::exists(bin / "tavrel.cvn") && fs::exists(bin / "offset.cvn") &&
           !fs::exists(workingFolder / "tavrel.cvn");
}

} // namespace tavrel
