// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleWindow.h"

#include "MenuKeys.h"
#include "ReaderLinks.h"
#include "Zoom.h"

// Starts a fixed window at the zoom's current factor; later changes reach SetScale by signal until
// the window is destroyed.
AccessibleWindow::AccessibleWindow(const QString& name, QSize clientTwips_, Border border_,
                                   Placement placement_)
    : FixedWindow(name, clientTwips_, border_, placement_, Zoom::Factor()) {
    Zoom::WatchInput();
    ReaderLinks::Install();
    connect(&Zoom::Announcer(), &Zoom::Changed, this, &FixedWindow::SetScale);
}

QAction* AccessibleWindow::AddFileMenu(const QString& menuName) {
    // Only the first call installs the application-wide filter; calls from further windows add
    // nothing.
    MenuKeys::Enable();
    return FixedWindow::AddFileMenu(menuName);
}
