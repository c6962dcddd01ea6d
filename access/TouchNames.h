// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The tooltip of a control for a finger, which has no hover: a tap shows it where the finger
// does not cover it, above the control (beside it where the screen's top edge leaves no room
// above), for a few seconds or until the next tap; a finger resting on the control keeps it shown.
// The tap still presses the control and gives it the focus, as a click does. The tooltip that
// would come up under the finger a moment after a tap is left out. A pen hovering over the
// window is a pointer as the mouse is, and shows tooltips as the mouse does.
class TouchNames : public QObject {
public:
    // Once per program, after the application object exists.
    static void FollowTheFinger();

    // How long the name stays after the finger lifts.
    static constexpr int ShownAfterTapMs = 4000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TouchNames() = default;
    void ShowSoon(QWidget* control, int milliseconds);
    static void Show(QWidget* control, int milliseconds);

    bool byFinger = false; // the last pointer event came from a touch screen
    bool showQueued = false;
    QPointer<QWidget> pending;
    QPointer<QWidget> resting; // the control the finger is on, from the press to the lift
    int pendingMs = 0;
};
