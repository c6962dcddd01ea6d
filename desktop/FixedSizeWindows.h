// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSize>

class QWindow;

// On Wayland a window whose size is fixed (the multiple-choice exercises, a message box) does
// not stay maximised. Qt's own title bar offers its maximise button to every window, and the
// compositor then configures the window at the desktop's size, which a window of fixed size
// does not take: the compositor reads the frame drawn at the fixed size as a broken protocol
// and ends the program (seen from random input on weston 10). Such a window takes the
// configured size while it is maximised, and asks at once to be restored, which gives it back
// its fixed size.
class FixedSizeWindows : public QObject {
public:
    // Once per program, after the application object exists and before the first window;
    // nothing on other platforms.
    static void KeepRestored();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FixedSizeWindows() = default;

    // A fixed-size window between its maximise and its restoring: the sizes it is to get back.
    struct Undoing {
        QSize minimum;
        QSize maximum;
        bool restoreAsked = false;
    };

    void Watch(QWindow* window);
    void Requested(QWindow* window, Qt::WindowState state);
    void Answered(QWindow* window);
    void ConstraintsChanged(QWindow* window);
    void Lift(QWindow* window);

    QSet<QWindow*> watching;
    QHash<QWindow*, Undoing> undoing;
    bool lifting = false;
};
