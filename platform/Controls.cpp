// SPDX-License-Identifier: GPL-3.0-or-later
#include "Controls.h"

#include "CaptionButton.h"
#include "FixedWindow.h"
#include "Fonts.h"
#include "Twips.h"

#include <QLabel>

// Builds labels, buttons and lines from positions in twips and sizes in points, and sets their
// colours through palettes. Geometry, fonts and line widths go to the layout of the enclosing
// FixedWindow, which records them for later scaling; a widget outside such a window gets them
// once, at scale 1. The window is found through the widget's parents, so a control must have its
// parent before it is placed.
QLabel* Controls::Label(QWidget* parent, const QString& name, int left, int top, int width,
                        int height, double points, Align align, bool italic) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    Place(label, left, top, width, height);
    SetFont(label, points, italic);
    // Plain text keeps runs of spaces and shows markup characters literally, where automatic
    // detection could treat the caption as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop |
                        (align == Align::Centred ? Qt::AlignHCenter : Qt::AlignLeft));
    return label;
}

QPushButton* Controls::PushButton(QWidget* parent, const QString& name, int left, int top,
                                  int width, int height, double points) {
    auto* button = new CaptionButton(parent);
    button->setObjectName(name);
    Place(button, left, top, width, height);
    SetFont(button, points);
    // Keeps a button in a dialog from becoming the default one, pressed by Enter, just because it
    // has the focus.
    button->setAutoDefault(false);
    return button;
}

QFrame* Controls::HorizontalLine(QWidget* parent, const QString& name, int left, int top, int right,
                                 int pixels) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    if (FixedWindow* window = FixedWindow::Of(line)) {
        window->Layout().HorizontalLine(line, left, top, right, pixels);
    } else {
        const int thickness = Twips::LinePixels(pixels, 1.0);
        line->setLineWidth(thickness);
        line->setGeometry(Twips::ToPixels(left), Twips::ToPixels(top) - thickness / 2,
                          Twips::ToPixels(right) - Twips::ToPixels(left), thickness);
    }
    return line;
}

void Controls::Place(QWidget* widget, int left, int top, int width, int height) {
    if (FixedWindow* window = FixedWindow::Of(widget))
        window->Layout().Place(widget, QRect(left, top, width, height));
    else
        widget->setGeometry(Twips::Rect(left, top, width, height));
}

// Points are passed on unscaled, because the layout multiplies them by its own scale.
void Controls::SetFont(QWidget* widget, double points, bool italic) {
    if (FixedWindow* window = FixedWindow::Of(widget))
        window->Layout().Font(widget, points, italic);
    else
        widget->setFont(Fonts::Arial(points, italic));
}

void Controls::SetLineWidth(QFrame* frame, int pixels) {
    if (FixedWindow* window = FixedWindow::Of(frame))
        window->Layout().LineWidth(frame, pixels);
    else
        frame->setLineWidth(pixels);
}

void Controls::SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A child widget does not fill its background by default, so the palette colour alone would
    // not show.
    widget->setAutoFillBackground(true);
}

void Controls::SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QPalette Controls::ButtonFace(QPalette natural, const QColor& colour) {
    // Setting every brush marks it as the palette's own, which is what keeps a widget's copy of
    // it shared instead of merged with its parent's into a palette of its own.
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            natural.setBrush(QPalette::ColorGroup(group), QPalette::ColorRole(role),
                             natural.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role)));
    // Without a colour group this sets all of them, so disabled and inactive buttons get the same
    // face.
    natural.setColor(QPalette::Button, colour);
    return natural;
}
