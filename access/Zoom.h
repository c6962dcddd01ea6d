// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <array>

class FixedWindow;

// One zoom for the whole program, for a projector and for pupils with low vision. It multiplies
// what the fixed layouts give in twips and points, on top of the desktop's own scale factor:
// places, sizes, fonts and line widths grow together and text is drawn at its new size. Every
// window, message box and tooltip follows it. Nothing of it is kept between runs.
//
// The zoom announces each change (Changed); the windows listen and draw themselves again.
class Zoom : public QObject {
    Q_OBJECT

public:
    static constexpr int MinPercent = 100, MaxPercent = 400;
    // Where Ctrl+plus and Ctrl+minus stop.
    static constexpr std::array<int, 9> Steps{100, 125, 150, 175, 200, 250, 300, 350, 400};

    // The zoom to start at, before the first window is made; any whole percent from 100 to 400
    // (outside values are brought into that range). Also changes the zoom of open windows.
    static void SetPercent(int percent);
    static int Percent(); // rounded to a whole percent
    static double Factor() { return factor; }

    // The next step above or below the current zoom, which may lie between steps.
    static void In();
    static void Out();
    static void Reset();

    // Any factor from 1 to 4; full screen fits the layout to the screen with one between steps.
    static void SetFactor(double factor);

    // A line of this many pixels at 100 %; never thinner than one pixel. (The windows' twips and
    // points are drawn at the zoom by their own layout, which the zoom's announcement rescales.)
    static int LinePixels(int pixels);

    // Ctrl+plus, Ctrl+=, Ctrl+minus, Ctrl+0 and Ctrl+wheel in every window of the program, and
    // F11 in a window that allows full screen. Installed once, by the first window.
    static void WatchInput();

    // Full screen with the layout zoomed to the largest size that fits the screen, or back to
    // the window and the zoom it had before.
    static void ToggleFullScreen(FixedWindow& window);

    // The one object that announces the changes.
    static Zoom& Announcer();

signals:
    void Changed(double factor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Zoom() = default;

    // A box or dialog of Qt's takes its size at the zoom now, or once the window system no
    // longer holds it maximised or full screen.
    void SizeAgain(QWidget* top);
    static bool HeldBig(const QWidget* top);

    static inline double factor = 1.0;
};
