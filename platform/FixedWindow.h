// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ZoomedLayout.h"

#include <QMainWindow>
#include <QSize>

class QScrollArea;

// A top-level window whose controls stand at fixed places, given in twips from the top-left
// corner of its client area; nothing is laid out again when the window changes size. The
// program's zoom multiplies the whole layout.
class FixedWindow : public QMainWindow {
public:
    enum class Border { Sizable, FixedDialog };
    enum class Placement { Maximised, Centred, SystemPlaced };

    FixedWindow(const QString& name, QSize clientTwips, Border border, Placement placement);

    // The client area: every control is a child of it.
    QWidget* Client() const { return client; }
    // At the current zoom.
    QSize ClientSize() const;
    QSize ClientTwips() const { return clientTwips; }

    // The window's load step, run by the show operation before the window is first shown.
    virtual void Load() = 0;

    // First showing, in the window's size and place.
    void Present();

    // The places and fonts of the controls, kept in twips and points for the zoom.
    ZoomedLayout& Layout() { return zoomedLayout; }
    // Draws the layout again at the program's current zoom; a restored window takes its size
    // times the zoom, kept on the screen.
    void ApplyZoom();

    // F11 toggles full screen, with the layout zoomed to the largest size that fits the screen.
    bool AllowsFullScreen() const { return fullScreenKey; }
    void ToggleFullScreen();

protected:
    // Where the keyboard focus rests when the window first opens.
    virtual void InitialFocus() {}
    void AllowFullScreen() { fullScreenKey = true; }
    void changeEvent(QEvent* event) override;

    // The "Αρχείο" menu with its one item "Έξοδος" (named μνΑΕ), which the caller connects.
    QAction* AddFileMenu(const QString& menuName);

private:
    QSize WindowSize() const;
    void TakeRestoredSize();
    void EnsureScrolling();
    void EnterFullScreen();
    void LeaveFullScreen();

    QWidget* client;
    QSize clientTwips;
    Border border;
    Placement placement;
    ZoomedLayout zoomedLayout;
    // Zoomed, the layout may be larger than the screen: then the client area scrolls. Made at
    // the first zoom above 100 %, so a window at 100 % stays as it always was.
    QScrollArea* scroller = nullptr;
    bool fullScreenKey = false;
    // The zoom changed while the window was maximised or full screen: its restored size is due.
    bool restoredSizeDue = false;
    // Before full screen: the zoom and whether the window was maximised.
    double zoomBeforeFullScreen = 1.0;
    bool maximisedBeforeFullScreen = false;
};
