// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QSize>

// A top-level window whose controls stand at fixed places, given in twips from the top-left
// corner of its client area; nothing is laid out again when the window changes size.
class FixedWindow : public QMainWindow {
public:
    enum class Border { Sizable, FixedDialog };
    enum class Placement { Maximised, Centred, SystemPlaced };

    FixedWindow(const QString& name, QSize clientTwips, Border border, Placement placement);

    // The client area: every control is a child of it.
    QWidget* Client() const { return client; }
    QSize ClientSize() const { return clientPixels; }

    // The window's load step, run by the show operation before the window is first shown.
    virtual void Load() = 0;

    // First showing, in the window's size and place.
    void Present();

protected:
    // Where the keyboard focus rests when the window first opens.
    virtual void InitialFocus() {}

    // The "Αρχείο" menu with its one item "Έξοδος" (named μνΑΕ), which the caller connects.
    QAction* AddFileMenu(const QString& menuName);

private:
    QWidget* client;
    QSize clientPixels;
    Border border;
    Placement placement;
};
