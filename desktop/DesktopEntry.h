// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// Who the program is to the desktop: the name of its desktop entry. A Wayland shell reads it as
// each window's app id, an X11 desktop as the class of each window's WM_CLASS, and both match
// the window to the launcher and icon of that entry.
class DesktopEntry : public QObject {
public:
    static QString Name() { return QStringLiteral("org.zartelio.Zartelio"); }

    // Once per program, after the application object exists and before the first window.
    static void Identify();

    // The WM_CLASS an X11 window of the program carries: instance, then class, each ended by
    // a zero byte.
    static QByteArray WmClass();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DesktopEntry() = default;
};
