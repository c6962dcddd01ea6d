// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The text cursor blinks at the desktop's rate while the pupil works, and rests, shown and
// steady, after a while without keyboard or pointer input, as GTK's gtk-cursor-blink-timeout
// does: a window left open on a classroom laptop then wakes nothing at all. The next input lets
// it blink again. A desktop that does not blink is left so; a rate the desktop sets later is the
// one the caret blinks at from then on.
//
// Qt's caret blinks at QApplication::cursorFlashTime(), which a focused line edit follows at
// once; a rest sets it to 0. The next input gives it back to the platform (-1), which asks the
// desktop's theme again as before the rest, so that a setting changed meanwhile counts; a value
// the desktop set through Qt itself is set again instead.
class CaretBlink : public QObject {
public:
    static constexpr int DefaultIdleMilliseconds = 10000;

    // Once per program, after the application object exists.
    static void RestWhenIdle();

    // Seam for tests: the time without input after which the caret rests, from now on.
    static void SetIdleInterval(int milliseconds);

    // Whether the caret rests now, and the flash time the desktop asks for, which comes back
    // when it blinks again (0 or less: the desktop does not blink).
    static bool IsResting();
    static int DesktopFlashTime();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CaretBlink();
    void Input();
    void KeepFirst();
    void IntervalEnded();
    void Rest();
    void Resume();
    void FlashTimeChanged(int flashTime);
    void Apply(int flashTime);

    QTimer idle;
    QElapsedTimer sinceInput;
    int desktopFlashTime = 0; // while resting: the value the desktop asks for
    int restoreTo = -1;       // what the next input sets: the platform's own unless told
    bool resting = false;
    bool applying = false; // the flash time changes by our own hand, not the desktop's
    bool firstAgainQueued = false;
};
