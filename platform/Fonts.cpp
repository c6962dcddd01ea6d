// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

// Makes a new font object at each call; the sans-serif hint guides substitution where Arial is
// missing.
QFont Fonts::Arial(double points, bool italic) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    font.setItalic(italic);
    return font;
}
