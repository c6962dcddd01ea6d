// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FixedLayout.h"

#include <QMainWindow>
#include <QSize>

class QScrollArea;

// A top-level window whose controls stand at fixed places, given in twips from the top-left
// corner of its client area; nothing is laid out again when the window changes size. The whole
// layout is drawn at one scale, which the program's zoom sets.
class FixedWindow : public QMainWindow {
public:
    enum class Border { Sizable, FixedDialog };
    enum class Placement { Maximised, Centred, SystemPlaced };

    FixedWindow(const QString& name, QSize clientTwips, Border border, Placement placement,
                double scale);

    // The window of a control, or nullptr outside a fixed-layout window.
    static FixedWindow* Of(QWidget* widget);

    // The client area: every control is a child of it.
    QWidget* Client() const { return client; }
    // At the layout's scale.
    QSize ClientSize() const;
    QSize ClientTwips() const { return clientTwips; }

    // The window's load step, run by the show operation before the window is first shown.
    virtual void Load() = 0;

    // First showing, in the window's size and place.
    void Present();

    // The places and fonts of the controls, kept in twips and points.
    FixedLayout& Layout() { return fixedLayout; }
    double Scale() const { return fixedLayout.Scale(); }
    // Draws the layout again at another scale; a restored window takes its size times the
    // scale, kept on the screen.
    void SetScale(double scale);

    // Whether F11 may put this window in full screen.
    bool AllowsFullScreen() const { return fullScreenKey; }
    // Full screen and back to maximised or restored, as the window was before; the scale that
    // fits the screen is the caller's to set. Back, the scale the window had before it.
    void EnterFullScreen();
    double LeaveFullScreen();
    bool MaximisedBeforeFullScreen() const { return maximisedBeforeFullScreen; }
    // A restored window takes its size at the current scale, kept on the screen.
    void TakeRestoredSize();

protected:
    // Where the keyboard focus rests when the window first opens.
    virtual void InitialFocus() {}
    void AllowFullScreen() { fullScreenKey = true; }
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The "Αρχείο" menu with its one item "Έξοδος" (named μνΑΕ), which the caller connects.
    QAction* AddFileMenu(const QString& menuName);

private:
    QSize WindowSize() const;
    void EnsureScrolling();
    void TakeRestoredSizeWhenSettled();
    void RequestState(Qt::WindowStates state);

    QWidget* client;
    QSize clientTwips;
    Border border;
    Placement placement;
    FixedLayout fixedLayout;
    // Scaled up, the layout may be larger than the screen: then the client area scrolls. Made
    // at the first scale above 1, so a window at 100 % stays as it always was.
    QScrollArea* scroller = nullptr;
    bool fullScreenKey = false;
    // The scale changed while the window was maximised or full screen: its restored size is
    // due.
    bool restoredSizeDue = false;
    bool restoredSizeQueued = false;
    // Before full screen: the scale and whether the window was maximised.
    double scaleBeforeFullScreen = 1.0;
    bool maximisedBeforeFullScreen = false;
    // A window takes full screen, or leaves it, when the window system answers the request;
    // its own size waits for that answer: taken before, it counts a menu bar and a frame of the
    // state it is leaving, and on Wayland a size other than the compositor's, while maximised
    // or full screen in the compositor's eyes, breaks the protocol and ends the program.
    bool compositorAnswerDue = false;
    // Inside the request, Qt's windows plugin reports the states the window passes through on
    // the way (from full screen to maximised by way of normal): there only the state asked for
    // is the answer.
    bool requesting = false;
    Qt::WindowStates requested;
    // Reports of a state that Qt's wayland plugin makes itself, not the compositor (see Present).
    int ownReportsDue = 0;
};
