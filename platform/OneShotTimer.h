// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

// A window's feedback timer. An interval above 0 arms one tick that far ahead; 0 stops it.
// The tick itself does not stop the timer: its handler sets the interval back to 0. Destroying
// the owner destroys the timer and with it a pending tick.
class OneShotTimer : public QObject {
    Q_OBJECT
public:
    explicit OneShotTimer(QObject* parent = nullptr);

    // Arming while armed starts a new full interval.
    void SetInterval(int milliseconds);
    int Interval() const { return interval; }
    bool IsArmed() const { return interval > 0; }

    // Seam for tests: in manual mode no clock runs, and a test delivers the tick with FireNow.
    static void SetManual(bool manual);
    static bool IsManual();
    void FireNow();

signals:
    void Tick();

private:
    QTimer clock;
    int interval = 0;
};
