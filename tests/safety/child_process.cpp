/*
 * Runs a callable in a forked child, optionally dropped to the user "nobody", and returns the
 * string it produced through a pipe. The parent returns nothing unless the child exits normally
 * with status zero.
 */
#include "tests/safety/child_process.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tavrel {

namespace {

const passwd *Nobody()
{
    return getpwnam("nobody");
}

bool DropToNobody()
{
    const passwd *nobody = Nobody();
    // Groups are cleared and set before the user ID, because once the user ID is dropped the
    // process may no longer change its groups.
    return nobody && setgroups(0, nullptr) == 0 &&
           setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) == 0 &&
           setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) == 0;
}

void WriteAll(int fd, const std::string &text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0)
            return;
        done += static_cast<std::size_t>(wrote);
    }
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

} // namespace

std::optional<std::string> RunInChild(const std::function<std::string()> &work, ChildUser user)
{
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return std::nullopt;
    std::fflush(nullptr); // nothing buffered may be written twice
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_fds[0]);
        // A failed drop exits with status 1, so the parent returns nullopt instead of running work
        // with root rights.
        if (user == ChildUser::AsUnprivileged && CanDropToNobody() && !DropToNobody())
            _exit(1);
        WriteAll(pipe_fds[1], work());
        close(pipe_fds[1]);
        // Skip the test framework's exit handlers: they belong to the parent.
        _exit(0);
    }
    // Closing the parent's write end lets ReadAll see end-of-file once the child closes its end.
    close(pipe_fds[1]);
    // Reading before waitpid keeps a child with large output from blocking on a full pipe.
    const std::string text = child > 0 ? ReadAll(pipe_fds[0]) : std::string();
    close(pipe_fds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

bool CanDropToNobody()
{
    return geteuid() == 0 && Nobody();
}

void OpenFolderToNobody(const std::string &folder)
{
    // Only root may change a folder's owner.
    if (const passwd *nobody = Nobody(); nobody && geteuid() == 0) {
        if (chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
            std::perror("chown");
    }
}

} // namespace tavrel
