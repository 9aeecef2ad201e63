#pragma once

class QWidget;

namespace tavrel {

// For bench/startup.sh: when the environment variable TAVREL_STARTUP_PROBE is
// set, the first time the window has been painted the program writes
// "first-paint NS WxH" to standard output (NS: the monotonic clock in
// nanoseconds, WxH: the window's size) and quits. Otherwise it does nothing.
void ArmStartupProbe(QWidget *window);

} // namespace tavrel
