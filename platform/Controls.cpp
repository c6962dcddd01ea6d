// SPDX-License-Identifier: GPL-3.0-or-later
#include "Controls.h"

#include "Fonts.h"
#include "Twips.h"

#include <QLabel>
#include <QPushButton>

QLabel* Controls::Label(QWidget* parent, const QString& name, int left, int top, int width,
                        int height, double points, Align align, bool italic) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(Twips::Rect(left, top, width, height));
    label->setFont(Fonts::Arial(points, italic));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop |
                        (align == Align::Centred ? Qt::AlignHCenter : Qt::AlignLeft));
    return label;
}

QPushButton* Controls::PushButton(QWidget* parent, const QString& name, int left, int top,
                                  int width, int height, double points) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(Twips::Rect(left, top, width, height));
    button->setFont(Fonts::Arial(points));
    button->setAutoDefault(false);
    return button;
}

void Controls::SetBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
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
    natural.setColor(QPalette::Button, colour);
    return natural;
}
