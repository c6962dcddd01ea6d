// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// Makes the windows' controls at their fixed places, given in twips, so every window builds its
// labels and buttons the same way. Places, fonts and line widths are kept by the window, which
// draws them again at another scale.
class Controls {
public:
    enum class Align { Left, Centred };

    // A label that wraps at spaces and shows its text as written: runs of spaces are meant.
    static QLabel* Label(QWidget* parent, const QString& name, int left, int top, int width,
                         int height, double points, Align align = Align::Left, bool italic = false);
    // A push button whose caption wraps at spaces when it does not fit on one line.
    static QPushButton* PushButton(QWidget* parent, const QString& name, int left, int top,
                                   int width, int height, double points);
    // A plain horizontal line from left to right at top, pixels thick at 100 %.
    static QFrame* HorizontalLine(QWidget* parent, const QString& name, int left, int top,
                                  int right, int pixels);

    // For controls made elsewhere: a place in twips, Arial in points, a frame's line width.
    static void Place(QWidget* widget, int left, int top, int width, int height);
    static void SetFont(QWidget* widget, double points, bool italic = false);
    static void SetLineWidth(QFrame* frame, int pixels);

    // Opaque backgrounds and text colours go through the palette, which keeps theming intact.
    static void SetBackground(QWidget* widget, const QColor& colour);
    static void SetTextColour(QWidget* widget, const QColor& colour);
    // A complete palette for buttons whose face is painted in colour: it inherits nothing, so
    // buttons given the same one share it, and the style paints their face once for all of
    // them instead of once per button. natural is the palette they would inherit otherwise.
    static QPalette ButtonFace(QPalette natural, const QColor& colour);
};
