// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopEntry.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#ifdef Q_OS_WIN
#include <QApplication>
#include <QStyleFactory>
#include <shobjidl.h>
#endif
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

QByteArray DesktopEntry::WmClass() {
    // The instance names the program as it is started (ICCCM), the class the entry.
    return QByteArrayLiteral("zartelio") + '\0' + Name().toLatin1() + '\0';
}

void DesktopEntry::Identify() {
    static DesktopEntry* installed = nullptr;
    if (installed || !qApp)
        return;
#ifdef Q_OS_WIN
    // Qt's default style on Windows draws push buttons through the system theme, which ignores
    // the palette's button colour: the cells of the periodic table lose their colours (the
    // metalloids their grey face). Fusion paints the palette's colours, as on Linux.
    if (qobject_cast<QApplication*>(qApp))
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The taskbar groups the windows under the entry's name, as a Linux shell does by app id.
    SetCurrentProcessExplicitAppUserModelID(reinterpret_cast<PCWSTR>(Name().utf16()));
#endif
    // The app id on Wayland: Qt's wayland plugin sends the desktop file name.
    QGuiApplication::setDesktopFileName(Name());
#if QT_CONFIG(xcb)
    // On X11 Qt takes the class from the application name, which also names the program to
    // screen readers; the class is set on each window instead.
    if (!qApp->nativeInterface<QNativeInterface::QX11Application>())
        return;
    installed = new DesktopEntry;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
#endif
}

bool DesktopEntry::eventFilter(QObject* watched, QEvent* event) {
#if QT_CONFIG(xcb)
    // Qt writes its own WM_CLASS as it creates the X window, before this event and before the
    // window is mapped, where a window manager reads it.
    if (event->type() != QEvent::PlatformSurface || !watched->isWindowType() ||
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() !=
            QPlatformSurfaceEvent::SurfaceCreated)
        return false;
    auto* window = static_cast<QWindow*>(watched);
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || window->parent())
        return false;
    const QByteArray wmClass = WmClass();
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(wmClass.size()),
                        wmClass.constData());
#else
    // Without xcb no filter is installed (Identify).
    Q_UNUSED(watched)
    Q_UNUSED(event)
#endif
    return false;
}
