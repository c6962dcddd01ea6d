// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FixedWindow.h"

// The base of every window of the program: a fixed-layout window that every pupil can reach.
// It follows the program's zoom, takes the zoom keys and wheel (and F11 where it allows full
// screen), and its menu bar answers F10 and Alt.
class AccessibleWindow : public FixedWindow {
public:
    AccessibleWindow(const QString& name, QSize clientTwips, Border border, Placement placement);

protected:
    // The "Αρχείο" menu with its one item "Έξοδος" (named μνΑΕ), reached by the menu keys.
    QAction* AddFileMenu(const QString& menuName);
};
