// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArrowKeys.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>
#include <cstdlib>
#include <limits>

ArrowKeys::ArrowKeys(const QList<QWidget*>& controls_)
    : QObject(controls_.isEmpty() ? nullptr : controls_.first()->parentWidget())
    , controls(controls_) {
    for (QWidget* control : controls)
        control->installEventFilter(this);
}

void ArrowKeys::Among(const QList<QWidget*>& controls) {
    if (!controls.isEmpty())
        new ArrowKeys(controls); // owned by the controls' parent
}

QWidget* ArrowKeys::Next(const QWidget* from, int key) const {
    const QRect at = from->geometry();
    const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool onwards = key == Qt::Key_Right || key == Qt::Key_Down;
    // Across: the nearest in the row that way. Up or down: first the nearest row that way.
    int row = onwards ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    if (!across) {
        for (const QWidget* control : controls) {
            const int top = control->geometry().top();
            if (control->isVisibleTo(from->parentWidget()) && control->isEnabled() &&
                (onwards ? top > at.top() && top < row : top < at.top() && top > row))
                row = top;
        }
    }
    QWidget* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (QWidget* control : controls) {
        const QRect place = control->geometry();
        if (control == from || !control->isVisibleTo(from->parentWidget()) || !control->isEnabled())
            continue;
        int distance;
        if (across) {
            if (place.top() != at.top() ||
                (onwards ? place.left() <= at.left() : place.left() >= at.left()))
                continue;
            distance = std::abs(place.left() - at.left());
        } else {
            if (place.top() != row)
                continue;
            // Twice the distance between the centres; on a tie the one on the left.
            distance = std::abs(place.left() + place.right() - at.left() - at.right());
        }
        if (distance < bestDistance ||
            (distance == bestDistance && best && place.left() < best->geometry().left())) {
            best = control;
            bestDistance = distance;
        }
    }
    return best;
}

bool ArrowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        break;
    default:
        return false;
    }
    QWidget* next = Next(static_cast<QWidget*>(watched), key->key());
    if (!next)
        return true; // at the edge the focus stays
    next->setFocus(Qt::OtherFocusReason);
    // A zoomed layout larger than its window scrolls the control into view, as Tab does.
    for (QWidget* up = next->parentWidget(); up; up = up->parentWidget())
        if (auto* scroller = qobject_cast<QScrollArea*>(up)) {
            scroller->ensureWidgetVisible(next);
            break;
        }
    return true;
}
