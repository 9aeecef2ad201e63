/*
 * Runs FcInit on a new thread when fontconfig warm-up is built in; otherwise it returns an empty
 * thread that cannot be joined.
 */
#include "app/font_warm_up.h"

#ifdef TAVREL_WARM_UP_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <system_error>

std::jthread WarmUpFonts()
{
#ifdef TAVREL_WARM_UP_FONTCONFIG
    // The std::jthread constructor throws std::system_error when no thread can be created. The
    // empty thread returned below then leaves the work to Qt.
    try {
        return std::jthread([] { FcInit(); });
    } catch (const std::system_error &) {
    }
#endif
    return {};
}
