// tavrel-make-demo: writes a demo save state to try the editor on.
#include "tools/demo_state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

using namespace tavrel;

namespace {

// Printed to stdout for --help and to stderr for usage errors.
constexpr const char *kUsage =
    "Usage: tavrel-make-demo PATH [sf2|sf1]\n"
    "Writes a demo save state of Shining Force II (sf2, the default) or Shining\n"
    "Force (sf1) to PATH, a new file: an existing file is never replaced.\n"
    "The editor finds its party by searching for the main character's name.\n";

// Exact, case-sensitive match. Any other name is rejected as a usage error.
std::optional<GameMode> GameNamed(std::string_view name)
{
    if (name == "sf2")
        return GameMode::ShiningForce2;
    if (name == "sf1")
        return GameMode::ShiningForce;
    return std::nullopt;
}

int UsageError()
{
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Help is recognised only as the sole argument. The exit status reports whether stdout could
    // be flushed.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc < 2 || argc > 3)
        return UsageError();
    // With no second argument the game defaults to sf2.
    const std::optional<GameMode> game = GameNamed(argc == 3 ? argv[2] : "sf2");
    if (!game)
        return UsageError();
    // Cleared so that the EEXIST check reflects only this attempt.
    errno = 0;
    if (!demo::CreateState(argv[1], demo::MakeState(*game))) {
        if (errno == EEXIST)
            std::fprintf(stderr, "tavrel-make-demo: %s exists; it is left as it is\n", argv[1]);
        else
            std::fprintf(stderr, "tavrel-make-demo: cannot write %s: %s\n", argv[1],
                         std::strerror(errno));
        return 1;
    }
    return 0;
}
