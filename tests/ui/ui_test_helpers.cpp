/*
 * Drives real Qt widgets the way a user or the window system would. It watches for the next modal
 * window, clicks a check box on its indicator, sends key and wheel events, and records the
 * commands a DialogWindow reports. It also gives GoogleTest readable printouts of Notification and
 * QString values in failure messages.
 */
#include "tests/ui/ui_test_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace tavrel {

std::shared_ptr<bool> WhenModalOpens(std::function<void(QWidget *modal)> act, int timeoutMs)
{
    auto ran = std::make_shared<bool>(false);
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The lambda copies the shared pointers, so ran and clock stay valid after this call returns
    // and after the timer is deleted. The timer stops before act runs, so a modal window that act
    // opens cannot start act again.
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->deleteLater();
            timer->stop();
            *ran = true;
            act(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->deleteLater();
            timer->stop();
        }
    });
    timer->start(10);
    return ran;
}

void ClickCheckBox(QAbstractButton *box)
{
    QStyleOptionButton option;
    // initFrom copies the box's size and state, so the style can compute the indicator rectangle
    // where it is actually drawn.
    option.initFrom(box);
    const QRect indicator =
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

void TypeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        const bool backspace = c == u'\b';
        // Backspace is sent with no text. Every other character goes as Key_unknown carrying that
        // character, which edits insert as typed text.
        const int key = backspace ? Qt::Key_Backspace : Qt::Key_unknown;
        const QString typed = backspace ? QString() : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QApplication::sendEvent(widget, &release);
    }
}

void TurnWheel(QWidget *widget, bool spontaneous)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    if (spontaneous)
        QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::sendEvent(widget, &wheel);
}

CommandRecorder::CommandRecorder(DialogWindow &window)
{
    window.setCommandHandler([this](int id, Notification notification) {
        heard.emplace_back(id, notification);
        // Every command is reported as handled.
        return true;
    });
}

void PrintTo(Notification notification, std::ostream *out)
{
    // Indexed by the enum's value, so the names must stay in the enum's declaration order.
    static constexpr const char *kNames[] = {"Change", "SetFocus", "KillFocus", "SelChange",
                                             "Clicked"};
    *out << kNames[static_cast<int>(notification)];
}

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

} // namespace tavrel
