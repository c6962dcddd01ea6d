// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

// What a window says to a screen reader on its own, without a command from the pupil: a new
// question, a verdict. From Qt 6.8 on it goes as Qt's own announcement; before, Qt had no call
// for that, and each window that speaks carries an invisible notification inside an invisible
// status bar: a screen reader reads a notification whole as soon as it is shown, and inside a
// status bar without announcing its role. Either way Orca also flashes the words on the braille
// display.
//
// Texts said while one event is handled make one utterance, said once that event is done and
// the window is active, so the screen reader has first read where the focus went. A part that
// the newly focused control already carries as its name or label is left out: it has just been
// read. From Qt 6.8 on, so is a part that the control keeping the focus has just taken as its new
// name through Name: the screen reader reads that name change as it comes. An inactive window
// keeps its utterance until it is activated again.
class ScreenReader {
public:
    static void Say(QWidget* window, const QString& text);

    // Gives the control its accessible name; an empty name takes it away.
    static void Name(QWidget* control, const QString& name);

    // Runs a change that the screen reader is not told of: the answer box emptied a second after
    // the verdict, while Orca still flashes the verdict on the braille display. Told, Orca would
    // draw the box again at once, cutting the flash short, and say "Selection deleted".
    static void Unannounced(const std::function<void()>& change);

    // Seam for tests: the listener hears every utterance as it goes to the screen reader.
    // Returns the listener that was installed before; an empty one stops listening.
    using Listener = std::function<void(QWidget* window, const QString& utterance)>;
    static Listener Listen(Listener listener);
};
