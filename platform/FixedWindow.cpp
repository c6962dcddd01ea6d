// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixedWindow.h"

#include "Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>
#include <algorithm>

namespace {
// The state a window shows: full screen may lie over maximised.
Qt::WindowState Shown(Qt::WindowStates states) {
    return states & Qt::WindowFullScreen  ? Qt::WindowFullScreen
           : states & Qt::WindowMaximized ? Qt::WindowMaximized
           : states & Qt::WindowMinimized ? Qt::WindowMinimized
                                          : Qt::WindowNoState;
}
} // namespace

FixedWindow::FixedWindow(const QString& name, QSize clientTwips_, Border border_,
                         Placement placement_, double scale)
    : client(new QWidget(this))
    , clientTwips(clientTwips_)
    , border(border_)
    , placement(placement_)
    , fixedLayout(scale) {
    setObjectName(name);
    client->setObjectName(name + QStringLiteral("Client"));
    setCentralWidget(client);
    if (border == Border::FixedDialog) {
        // A dialog frame: title and close box only, and no task bar entry of its own.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    }
}

FixedWindow* FixedWindow::Of(QWidget* widget) {
    return widget ? dynamic_cast<FixedWindow*>(widget->window()) : nullptr;
}

QSize FixedWindow::ClientSize() const {
    return Twips::Size(clientTwips, Scale());
}

QSize FixedWindow::WindowSize() const {
    QSize size = ClientSize();
    if (QWidget* menu = menuWidget())
        size.rheight() += menu->sizeHint().height();
    return size;
}

void FixedWindow::Present() {
    if (Scale() != 1.0)
        EnsureScrolling();
    const QSize size = WindowSize();
    if (border == Border::FixedDialog)
        setFixedSize(size);
    else
        resize(size);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (placement != Placement::SystemPlaced)
        move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    InitialFocus();
#ifdef Q_OS_WASM
    // Qt's wasm platform activates a window as it makes the native window, before the controls
    // are visible, and Qt then passes the focus on from the control chosen above, which it takes
    // for hidden, to the next one in the tab order. Activated once it is shown, the window
    // opens on the control chosen, as on the desktop.
    setAttribute(Qt::WA_ShowWithoutActivating);
#endif
    if (placement == Placement::Maximised)
        showMaximized();
#ifdef Q_OS_WASM
    // Qt's wasm platform shows a plain window full screen, over the whole page and without its
    // frame and close box; the program's windows stand over each other as on a desktop.
    else
        showNormal();
    activateWindow();
    // A page may be smaller than the window (a phone): the window takes what the page has, its
    // title bar on the page, and its client area scrolls.
    const QSize outer = size + frameGeometry().size() - geometry().size();
    if (placement != Placement::Maximised && available.isValid() &&
        (outer.width() > available.width() || outer.height() > available.height())) {
        EnsureScrolling();
        TakeRestoredSize();
    }
#else
    else
        show();
#endif
    if (QWindow* handle = windowHandle()) {
        handle->installEventFilter(this);
        // Minimised from Qt's own title bar, a window on Wayland is told at once that it is
        // normal, by Qt itself (the protocol tells no minimised state), while the compositor
        // still holds it maximised or full screen: a size taken on that report breaks the
        // protocol. The window waits for the compositor's next configure instead.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
                if (state != Qt::WindowMinimized)
                    return;
                compositorAnswerDue = true;
                ++ownReportsDue;
            });
    }
}

void FixedWindow::SetScale(double scale) {
    fixedLayout.SetScale(scale);
    if (scale != 1.0)
        EnsureScrolling();
    if (scroller)
        client->setMinimumSize(ClientSize());
    // The widget's state is the window system's answer, the window's says a request (Qt's own
    // title bar on Wayland asks through it) at once: between the two the compositor may already
    // hold the window maximised, and a size of its own drawn then breaks the protocol.
    const Qt::WindowStates held = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if ((windowState() & held) || (windowHandle() && windowHandle()->windowStates() & held))
        restoredSizeDue = true;
    else
        TakeRestoredSize();
}

void FixedWindow::EnsureScrolling() {
    if (scroller)
        return;
    scroller = new QScrollArea(this);
    scroller->setObjectName(objectName() + QStringLiteral("Scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus); // the controls keep the tab order to themselves
    scroller->setWidgetResizable(true);    // filling the window when that is larger
    QWidget* focus = focusWidget();
    takeCentralWidget();
    scroller->setWidget(client);
    client->show(); // taken out of the window, it was hidden
    setCentralWidget(scroller);
    if (isVisible())
        scroller->show(); // now, not once the event loop comes round
    client->setMinimumSize(ClientSize());
    if (focus)
        focus->setFocus();
}

void FixedWindow::TakeRestoredSize() {
    if (compositorAnswerDue) {
        restoredSizeDue = true;
        return;
    }
    restoredSizeDue = false;
    QSize size = WindowSize();
    const QScreen* screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // The frame the window manager adds, known once the window is on the screen.
    const QSize frame = frameGeometry().size() - geometry().size();
    if (available.isValid())
        size = size.boundedTo(available.size() - frame);
    if (border == Border::FixedDialog)
        setFixedSize(size);
    else
        resize(size);
    if (!available.isValid() || !isVisible())
        return;
    const QSize outer = size + frame;
    QPoint at = pos();
    at.setX(std::clamp(at.x(), available.left(), available.right() + 1 - outer.width()));
    at.setY(std::clamp(at.y(), available.top(), available.bottom() + 1 - outer.height()));
    if (at != pos())
        move(at);
}

void FixedWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange)
        TakeRestoredSizeWhenSettled();
    QMainWindow::changeEvent(event);
}

bool FixedWindow::eventFilter(QObject* watched, QEvent* event) {
    // The platform reports the state it gave the window: a compositor's answer, but for what
    // Qt says of a minimised window on its own.
    if (watched == windowHandle() && event->type() == QEvent::WindowStateChange &&
        event->spontaneous()) {
        if (ownReportsDue > 0) {
            --ownReportsDue;
        } else if (compositorAnswerDue &&
                   (!requesting || Shown(windowHandle()->windowStates()) == Shown(requested))) {
            compositorAnswerDue = false;
            TakeRestoredSizeWhenSettled();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void FixedWindow::TakeRestoredSizeWhenSettled() {
    if (!restoredSizeDue || restoredSizeQueued)
        return;
    // An answer can arrive in the middle of a zoom (Qt hands over the window system's queued
    // events before one it delivers at once), while the layout still has the scale before: the
    // size is taken once the zoom is through.
    restoredSizeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            restoredSizeQueued = false;
            if (restoredSizeDue && !compositorAnswerDue &&
                !(windowState() &
                  (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
                TakeRestoredSize();
        },
        Qt::QueuedConnection);
}

void FixedWindow::EnterFullScreen() {
    scaleBeforeFullScreen = Scale();
    maximisedBeforeFullScreen = isMaximized();
    // Full screen on top of the state the window had, so leaving it is one change back.
    RequestState(windowState() | Qt::WindowFullScreen);
}

double FixedWindow::LeaveFullScreen() {
    Qt::WindowStates state = windowState() & ~Qt::WindowFullScreen;
    if (maximisedBeforeFullScreen)
        state |= Qt::WindowMaximized;
    else
        state &= ~Qt::WindowMaximized;
    RequestState(state);
    return scaleBeforeFullScreen;
}

void FixedWindow::RequestState(Qt::WindowStates state) {
    compositorAnswerDue = true;
    requested = state;
    requesting = true;
    setWindowState(state);
    requesting = false;
}

QAction* FixedWindow::AddFileMenu(const QString& menuName) {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Αρχείο"));
    menu->setObjectName(menuName);
    QAction* exit = menu->addAction(QStringLiteral("Έξοδος"));
    exit->setObjectName(QStringLiteral("μνΑΕ"));
    return exit;
}
