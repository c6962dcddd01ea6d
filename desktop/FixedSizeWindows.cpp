// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixedSizeWindows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {
// What a window with no bounds on its size has (Qt's own largest size).
constexpr QSize Unbounded(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
} // namespace

void FixedSizeWindows::KeepRestored() {
    static FixedSizeWindows* installed = nullptr;
    if (installed || !qApp || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    installed = new FixedSizeWindows;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}

bool FixedSizeWindows::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWindowType())
        return false;
    auto* window = static_cast<QWindow*>(watched);
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated &&
        !window->parent())
        Watch(window);
    // The platform reports the state the compositor configured.
    else if (event->type() == QEvent::WindowStateChange && event->spontaneous() &&
             undoing.contains(window))
        Answered(window);
    return false;
}

void FixedSizeWindows::Watch(QWindow* window) {
    // Once, though Qt makes a window's surface anew when it is shown again.
    if (watching.contains(window))
        return;
    watching.insert(window);
    // Qt's title bar asks through the window, which says the new state at once, before the
    // compositor's configure: the window's size is free by the time that arrives.
    connect(window, &QWindow::windowStateChanged, this,
            [this, window](Qt::WindowState state) { Requested(window, state); });
    const auto changed = [this, window] { ConstraintsChanged(window); };
    connect(window, &QWindow::minimumWidthChanged, this, changed);
    connect(window, &QWindow::minimumHeightChanged, this, changed);
    connect(window, &QWindow::maximumWidthChanged, this, changed);
    connect(window, &QWindow::maximumHeightChanged, this, changed);
    connect(window, &QObject::destroyed, this, [this, window] {
        watching.remove(window);
        undoing.remove(window);
    });
}

void FixedSizeWindows::Requested(QWindow* window, Qt::WindowState state) {
    if (state != Qt::WindowMaximized || undoing.contains(window) ||
        window->minimumSize() != window->maximumSize())
        return;
    undoing.insert(window, {window->minimumSize(), window->maximumSize()});
    Lift(window);
}

void FixedSizeWindows::Answered(QWindow* window) {
    Undoing& undo = undoing[window];
    if (window->windowStates() & Qt::WindowMaximized) {
        if (undo.restoreAsked)
            return;
        undo.restoreAsked = true;
        // Once this answer has reached the window's widget, which reads the window's states.
        QMetaObject::invokeMethod(
            this,
            [window = QPointer<QWindow>(window)] {
                if (window && window->windowStates() & Qt::WindowMaximized)
                    window->setWindowStates(window->windowStates() & ~Qt::WindowMaximized);
            },
            Qt::QueuedConnection);
        return;
    }
    // Restored: the size the compositor configured is the one the window had, and it is fixed
    // again.
    const Undoing done = undoing.take(window);
    lifting = true;
    window->setMinimumSize(done.minimum);
    window->setMaximumSize(done.maximum);
    lifting = false;
}

void FixedSizeWindows::ConstraintsChanged(QWindow* window) {
    // A zoom while it is maximised gives the window a new fixed size: the one to restore, as
    // long as the compositor's maximised size holds.
    if (lifting || !undoing.contains(window))
        return;
    Undoing& undo = undoing[window];
    if (window->minimumSize() != QSize(0, 0))
        undo.minimum = window->minimumSize();
    if (window->maximumSize() != Unbounded)
        undo.maximum = window->maximumSize();
    Lift(window);
}

void FixedSizeWindows::Lift(QWindow* window) {
    // The largest first: a window keeps itself within its bounds, and with only the smallest
    // lifted it would take the new fixed size at once (a message box zoomed while maximised).
    lifting = true;
    window->setMaximumSize(Unbounded);
    window->setMinimumSize(QSize(0, 0));
    lifting = false;
}
