// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFocusFrame>

// A focus indicator that a pupil finds at a glance on every focusable control of every window:
// two rings along the inside of the control's edge, white outside, black inside, each two
// pixels at 100 % and growing with the zoom. Whatever the face and the background, one of the
// two stands out from it at 3:1 or more (WCAG 2.2 2.4.11 and 2.4.13), also on the cells' light
// and dark faces and the window's green. As Qt's own focus frame it sits over the control and
// follows it, and screen readers pass over it.
class FocusRing : public QFocusFrame {
public:
    // Once per program, after the application object exists.
    static void FollowTheFocus();

    // The thickness of each of the two rings at the current zoom, in pixels.
    static int RingPixels();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Qt's frame masks all but a band outside the control; the rings lie inside it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusRing(QWidget* window)
        : QFocusFrame(window) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void Follow(QWidget* focus);
};
