/*
 * Starts two pieces of Qt start-up work on background threads: fontconfig's initialisation and the
 * image plugin scan. Both go through Start, which turns a failed thread start into an empty
 * thread. Callers check joinable() before joining.
 */
#include "app/warm_up.h"

#ifdef TAVREL_WARM_UP_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <QImageReader>

#include <system_error>

namespace tavrel {

namespace {

template <typename Work> std::jthread Start(Work work)
{
    try {
        // The std::jthread constructor throws std::system_error when no thread can be made. A
        // default thread is not joinable.
        return std::jthread(work);
    } catch (const std::system_error &) {
        return {};
    }
}

} // namespace

std::jthread WarmUpFonts()
{
#ifdef TAVREL_WARM_UP_FONTCONFIG
    return Start([] { FcInit(); });
#else
    return {};
#endif
}

std::jthread WarmUpImagePlugins()
{
    // Only the side effect matters: the call loads the format plugins, and the returned list is
    // dropped.
    return Start([] { QImageReader::supportedImageFormats(); });
}

} // namespace tavrel
