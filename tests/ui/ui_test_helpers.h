#pragma once

#include "ui/dialog_window.h"

#include <QString>

#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

class QAbstractButton;
class QWidget;

namespace tavrel {

// Helpers for driving real widgets in ui tests.

// Runs act on the next modal window that opens (a dialog's exec(), a message
// box), polling every 10 ms. Gives up after timeoutMs so that a test fails
// instead of hanging; returns a flag that tells whether act ran.
std::shared_ptr<bool> WhenModalOpens(std::function<void(QWidget *modal)> act, int timeoutMs = 5000);

// A user's click where the box is drawn, not in the middle of a stretched widget.
void ClickCheckBox(QAbstractButton *box);

// Types text into a widget as key presses; '\b' is Backspace.
void TypeText(QWidget *widget, const QString &text);

// One notch of the wheel, downwards, over the middle of the widget: as the
// window system delivers it (spontaneous: Qt may first give the focus to a
// widget that takes it by wheel) or as another widget passes it on.
void TurnWheel(QWidget *widget, bool spontaneous);

using Heard = std::pair<int, Notification>;

// Records every command a DialogWindow reports.
struct CommandRecorder
{
    explicit CommandRecorder(DialogWindow &window);
    std::vector<Heard> heard;
};

void PrintTo(Notification notification, std::ostream *out);
void PrintTo(const QString &text, std::ostream *out);

} // namespace tavrel
