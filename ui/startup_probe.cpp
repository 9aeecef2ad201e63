/*
 * Arms a one-shot startup timing probe: an event filter on the window waits for its first paint
 * event, removes itself, then defers through a zero timer to print the clock and window size and
 * quit.
 */
#include "ui/startup_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace tavrel {

namespace {

class FirstPaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        // Removing the filter at once keeps later paint events from scheduling a second print
        // before the timer fires.
        watched->removeEventFilter(this);
        // Stamped once the whole pass, children included, is painted and flushed.
        QTimer::singleShot(0, this, [window = static_cast<QWidget *>(watched)] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("first-paint %lld %dx%d\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                        window->width(), window->height());
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        // Returning false lets the paint event reach the window as usual.
        return false;
    }
};

} // namespace

void ArmStartupProbe(QWidget *window)
{
    if (qEnvironmentVariableIsSet("TAVREL_STARTUP_PROBE"))
        window->installEventFilter(new FirstPaintProbe(window));
}

} // namespace tavrel
