// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusRing.h"

#include "Zoom.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>

void FocusRing::FollowTheFocus() {
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
        // One ring, inside the window of the control it is around; it goes with that window
        // and is made anew for the next.
        static QPointer<FocusRing> ring;
        if (!now || now->isWindow()) { // a window of its own (a menu, a tooltip) has none
            if (ring)
                ring->Follow(nullptr);
            return;
        }
        if (!ring)
            ring = new FocusRing(now->window());
        ring->Follow(now);
    });
}

int FocusRing::RingPixels() {
    return Zoom::LinePixels(2);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    const bool taken = QFocusFrame::eventFilter(watched, event);
    clearMask();
    return taken;
}

void FocusRing::Follow(QWidget* focus) {
    setWidget(focus);
    clearMask();
    if (focus) {
        show();
        raise();
    } else {
        hide();
    }
}

void FocusRing::paintEvent(QPaintEvent*) {
    const QWidget* focus = widget();
    if (!focus)
        return;
    QPainter painter(this);
    const int ring = RingPixels();
    // The control's own rectangle within this frame, which may stand out beyond it.
    QRect edge(focus->mapTo(parentWidget(), QPoint()) - pos(), focus->size());
    for (const QColor& colour : {QColor(Qt::white), QColor(Qt::black)}) {
        const QRect inner = edge.adjusted(ring, ring, -ring, -ring);
        painter.setClipRegion(QRegion(edge).subtracted(QRegion(inner)));
        painter.fillRect(edge, colour);
        edge = inner;
    }
}
