// Writes a demo save state: make_demo PATH [sf1|sf2]
#include "tools/demo_state.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s PATH [sf1|sf2]\n", argv[0]);
        return 2;
    }
    const bool first_game = argc == 3 && std::strcmp(argv[2], "sf1") == 0;
    const GameMode game = first_game ? GameMode::ShiningForce : GameMode::ShiningForce2;
    if (!demo::WriteState(argv[1], demo::MakeState(game))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
