// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusNames.h"

#include "ToolTips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QWidget>
#include <limits>

void FocusNames::FollowTheFocus() {
    static FocusNames* installed = nullptr;
    if (installed || !qApp)
        return;
    installed = new FocusNames;
    installed->setParent(qApp); // goes with the application
    qApp->installEventFilter(installed);
}

bool FocusNames::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && QToolTip::isVisible()) {
        // Dismissed, on hover or focus alike; the key goes no further, so it closes nothing.
        ToolTips::HideShownTip();
        return true;
    }
    if (ToolTips::ActivatesWindowOf(watched, event, focused)) {
        // The focus stayed on the control, so its name comes back with the window.
        ShowSoon();
        return false;
    }
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return false;
    auto* control = static_cast<QWidget*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (control->toolTip().isEmpty() || reason == Qt::MouseFocusReason ||
        reason == Qt::PopupFocusReason) {
        focused = nullptr;
        return false;
    }
    focused = control;
    ShowSoon();
    return false;
}

void FocusNames::ShowSoon() {
    // After the event: the tooltip that is showing hides itself on every focus change and
    // activation, and it sees the event only after this filter.
    if (showQueued)
        return;
    showQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            showQueued = false;
            if (focused && focused->hasFocus())
                ShowFor(focused);
        },
        Qt::QueuedConnection);
}

void FocusNames::ShowFor(QWidget* control) {
    // Below the control, where the pointer's tooltip would stand for a pointer at its
    // bottom-left corner; shown as long as the control has the focus, which hides it.
    ToolTips::ShowTipAt(control, control->mapToGlobal(control->rect().bottomLeft()),
                        std::numeric_limits<int>::max());
}
