#pragma once

#include <thread>

// Fontconfig reads its whole configuration the first time a text is
// measured, which takes about as long as building the rest of the main
// window. Started before the window system is connected, the reading runs on
// a second thread meanwhile; join it before the first window is built. An
// empty thread where Qt does not take its fonts from fontconfig, or where no
// thread can be started: then Qt reads the configuration when it needs it.
std::jthread WarmUpFonts();
