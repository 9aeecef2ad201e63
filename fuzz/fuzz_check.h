#pragma once

#include <cstdio>
#include <cstdlib>

namespace tavrel {

// Stops the fuzzer with a readable reason when a property does not hold; the
// crash input it saves reproduces the case.
inline void FuzzCheck(bool holds, const char *property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

} // namespace tavrel
