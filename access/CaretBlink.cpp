// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaretBlink.h"

#include <QApplication>
#include <QApplicationStateChangeEvent>
#include <QPointer>
#include <QStyleHints>

namespace {
QPointer<CaretBlink> installed;
int idleMilliseconds = CaretBlink::DefaultIdleMilliseconds;

// What the pupil does to the program. Seen for every event of every object, so a switch on the
// type and nothing more.
bool IsInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:   // an on-screen keyboard's text comes without key events
    case QEvent::NativeGesture: // a touchpad's pinch, the zoom gesture
        return true;
    case QEvent::ApplicationStateChange:
        // Coming back to the program from another one is the pupil's doing too, and the caret
        // shows where the focus is.
        return static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() ==
               Qt::ApplicationActive;
    default:
        return false;
    }
}
} // namespace

CaretBlink::CaretBlink() {
    idle.setSingleShot(true);
    // A coarse timer may end the interval a little early, and waiting for the rest of it would
    // cost one more wake-up.
    idle.setTimerType(Qt::PreciseTimer);
    connect(&idle, &QTimer::timeout, this, &CaretBlink::IntervalEnded);
    connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
            &CaretBlink::FlashTimeChanged);
}

void CaretBlink::RestWhenIdle() {
    if (installed || !qApp)
        return;
    installed = new CaretBlink;
    installed->setParent(qApp); // goes with the application
    qApp->installEventFilter(installed);
    // From the start: a program that nobody touches rests too.
    installed->sinceInput.start();
    installed->idle.start(idleMilliseconds);
}

void CaretBlink::SetIdleInterval(int milliseconds) {
    idleMilliseconds = milliseconds;
    if (installed && !installed->resting) {
        installed->sinceInput.start();
        installed->idle.start(milliseconds);
    }
}

bool CaretBlink::IsResting() {
    return installed && installed->resting;
}

int CaretBlink::DesktopFlashTime() {
    return IsResting() ? installed->desktopFlashTime : QApplication::cursorFlashTime();
}

bool CaretBlink::eventFilter(QObject* watched, QEvent* event) {
    if (IsInput(event))
        Input();
    else if (event->type() == QEvent::ChildAdded && watched == qApp)
        KeepFirst();
    return QObject::eventFilter(watched, event);
}

void CaretBlink::KeepFirst() {
    // Filters the program installs later (the zoom's, the menu keys') keep some keys and the
    // Ctrl+wheel to themselves, and Qt asks the last installed first. Each goes with the
    // application, so its arrival shows here; once it is installed, this one goes first again.
    if (firstAgainQueued)
        return;
    firstAgainQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            firstAgainQueued = false;
            qApp->installEventFilter(this); // moves an installed filter to the front
        },
        Qt::QueuedConnection);
}

void CaretBlink::Input() {
    // Only the time is taken here: restarting the timer on every pointer move would cost more,
    // and the interval's end looks at this time instead.
    sinceInput.start();
    if (resting)
        Resume();
    if (!idle.isActive())
        idle.start(idleMilliseconds);
}

void CaretBlink::IntervalEnded() {
    const qint64 left = idleMilliseconds - sinceInput.elapsed();
    if (left > 0) {
        idle.start(static_cast<int>(left)); // input came meanwhile: a full interval from it
        return;
    }
    Rest();
}

void CaretBlink::Rest() {
    if (resting)
        return;
    // Nothing of ours is in force now, so this is the desktop's value as it stands.
    desktopFlashTime = QApplication::cursorFlashTime();
    if (desktopFlashTime <= 0)
        return; // the desktop does not blink: nothing to stop
    resting = true;
    Apply(0); // 0: no blinking, the caret shown
}

void CaretBlink::Resume() {
    resting = false;
    Apply(restoreTo);
}

void CaretBlink::FlashTimeChanged(int flashTime) {
    if (applying)
        return;
    // The desktop's own change; -1 gives the value back to the platform.
    restoreTo = flashTime;
    desktopFlashTime = QApplication::cursorFlashTime();
    if (!resting)
        return;
    if (desktopFlashTime > 0)
        Apply(0); // still no input: the caret keeps resting
    else
        resting = false; // the desktop stopped blinking itself; its value stays
}

void CaretBlink::Apply(int flashTime) {
    applying = true;
    QApplication::setCursorFlashTime(flashTime);
    applying = false;
}
