// SPDX-License-Identifier: GPL-3.0-or-later
#include "TouchNames.h"

#include "ToolTips.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScreen>
#include <QWidget>
#include <limits>

void TouchNames::FollowTheFinger() {
    static TouchNames* installed = nullptr;
    if (installed || !qApp)
        return;
    installed = new TouchNames;
    installed->setParent(qApp); // goes with the application
    qApp->installEventFilter(installed);
}

bool TouchNames::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second of two quick taps comes down as this
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        // Qt makes mouse events of the taps that no control takes as touch.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        byFinger = mouse->pointingDevice() &&
                   mouse->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
        if (!byFinger || !watched->isWidgetType() || event->type() == QEvent::MouseMove)
            return false;
        auto* control = static_cast<QWidget*>(watched);
        const bool named = !control->toolTip().isEmpty();
        const bool down = event->type() != QEvent::MouseButtonRelease;
        resting = named && down ? control : nullptr;
        if (!named)
            return false;
        // While the finger rests, then a few seconds.
        ShowSoon(control, down ? std::numeric_limits<int>::max() : ShownAfterTapMs);
        return false;
    }
    case QEvent::WindowActivate:
        // The finger still rests on the control: its name comes back with the window.
        if (ToolTips::ActivatesWindowOf(watched, event, resting))
            ShowSoon(resting, std::numeric_limits<int>::max());
        return false;
    case QEvent::ToolTip:
        // The hover's tooltip, a moment after a tap, would stand under the finger.
        return byFinger;
    default:
        return false;
    }
}

void TouchNames::ShowSoon(QWidget* control, int milliseconds) {
    // After the event: the press gives the control the focus, and a tooltip that is showing
    // hides itself on every press, release and change of focus.
    pending = control;
    pendingMs = milliseconds;
    if (showQueued)
        return;
    showQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            showQueued = false;
            if (pending && pending->isVisible())
                Show(pending, pendingMs);
        },
        Qt::QueuedConnection);
}

void TouchNames::Show(QWidget* control, int milliseconds) {
    const QRect cell(control->mapToGlobal(QPoint()), control->size());
    const auto showAt = [&](QPoint at) { ToolTips::ShowTipAt(control, at, milliseconds); };
    // Qt puts a tooltip below and right of the point it is given, by an offset of its own
    // (the pointer's size); shown once where Qt puts it, it is then shown again above the cell.
    showAt(cell.topLeft());
    const QWidget* tip = ToolTips::ShownTip();
    if (!tip)
        return;
    const QPoint offset = tip->pos() - cell.topLeft();
    const QScreen* screen = control->screen();
    const int screenTop = screen ? screen->geometry().top() : 0;
    QPoint wanted(cell.left(), cell.top() - tip->height() - 2);
    if (wanted.y() < screenTop) // no room above: beside it, on the right
        wanted = QPoint(cell.right() + 3, cell.top());
    showAt(wanted - offset);
}
