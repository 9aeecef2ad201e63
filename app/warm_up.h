#pragma once

#include <thread>

namespace tavrel {

// Start-up work that Qt would otherwise do on the main thread the first time
// the window needs it, started early on a second thread. Each returns an
// empty thread where there is nothing to do or no thread can be started;
// then Qt does the work itself when it needs it.

// Fontconfig reads its whole configuration the first time a text is
// measured, which takes about as long as building the rest of the main
// window. Start it before the QApplication connects to the window system,
// and join it before the first window is built.
std::jthread WarmUpFonts();

// The image format plugins, which the menu bar's style icons load (Qt asks
// every plugin whether it reads a file). Start it once the QApplication
// exists; Qt's plugin loader makes the window wait for it if need be.
std::jthread WarmUpImagePlugins();

} // namespace tavrel
