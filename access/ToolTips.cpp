// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolTips.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

bool ToolTips::CanMoveShownTip() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void ToolTips::FollowThePointer() {
    static ToolTips* installed = nullptr;
    if (installed || !qApp || CanMoveShownTip())
        return;
    installed = new ToolTips;
    installed->setParent(qApp); // goes with the application
    qApp->installEventFilter(installed);
}

bool ToolTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // The event climbs from the control under the pointer to its parents until one has a
    // tooltip; that one shows it.
    if (widget->toolTip().isEmpty())
        return false;
    if (QToolTip::isVisible() && (widget != shownFor || QToolTip::text() != widget->toolTip()))
        HideShownTip(); // so Qt does not reuse it but opens a new one at the pointer
    shownFor = widget;
    return false;
}

QWidget* ToolTips::ShownTip() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() == Qt::ToolTip && top->inherits("QLabel"))
            return top;
    return nullptr;
}

void ToolTips::HideShownTip() {
    // At once: QToolTip::hideText waits a little.
    if (QWidget* tip = ShownTip())
        tip->hide();
}

bool ToolTips::ActivatesWindowOf(const QObject* watched, const QEvent* event,
                                 const QWidget* control) {
    return event->type() == QEvent::WindowActivate && control && watched->isWidgetType() &&
           static_cast<const QWidget*>(watched)->isWindow() && control->window() == watched;
}

void ToolTips::ShowTipAt(QWidget* control, QPoint at, int milliseconds) {
    if (QToolTip::isVisible())
        HideShownTip();
    QToolTip::showText(at, control->toolTip(), control, control->rect(), milliseconds);
}
