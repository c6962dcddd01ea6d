// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixedLayout.h"

#include "Fonts.h"
#include "Twips.h"

#include <QFrame>
#include <algorithm>

// Records each control's place, font and line width in unscaled units and applies them at the
// current scale. The setters find or create the control's entry, store the values and update the
// widget; SetScale replays all entries. Each replay starts from the stored values, never from the
// widget's present geometry, so rounding does not build up.
FixedLayout::Entry& FixedLayout::EntryOf(QWidget* widget) {
    // A control is usually placed and given its font one after the other: look from the end.
    const auto found = std::find_if(entries.rbegin(), entries.rend(), [widget](const Entry& entry) {
        return entry.widget == widget;
    });
    if (found != entries.rend())
        return *found;
    entries.push_back({});
    entries.back().widget = widget;
    return entries.back();
}

void FixedLayout::Place(QWidget* widget, QRect twips) {
    // The reference is good only until the next EntryOf call, which may grow the vector and move
    // its entries.
    Entry& entry = EntryOf(widget);
    entry.twips = twips;
    widget->setGeometry(Twips::Rect(twips, scale));
}

void FixedLayout::Font(QWidget* widget, double points, bool italic) {
    Entry& entry = EntryOf(widget);
    entry.points = points;
    entry.italic = italic;
    widget->setFont(Fonts::Arial(points * scale, italic));
}

void FixedLayout::LineWidth(QFrame* frame, int pixels) {
    Entry& entry = EntryOf(frame);
    entry.linePixels = pixels;
    frame->setLineWidth(Twips::LinePixels(pixels, scale));
}

void FixedLayout::HorizontalLine(QFrame* line, int left, int top, int right, int pixels) {
    Entry& entry = EntryOf(line);
    // Height 0 marks a line without thickness; Apply derives that from linePixels at each scale.
    entry.twips = QRect(QPoint(left, top), QSize(right - left, 0));
    entry.linePixels = pixels;
    entry.horizontalLine = true;
    Apply(entry);
}

void FixedLayout::SetScale(double newScale) {
    scale = newScale;
    for (const Entry& entry : entries)
        Apply(entry);
}

void FixedLayout::Apply(const Entry& entry) const {
    QWidget* widget = entry.widget;
    if (entry.horizontalLine) {
        auto* line = static_cast<QFrame*>(widget);
        const int thickness = Twips::LinePixels(entry.linePixels, scale);
        const int left = Twips::ToPixels(entry.twips.x(), scale);
        // Adds the width to x because QRect::right() would be one less than the true edge.
        const int right = Twips::ToPixels(entry.twips.x() + entry.twips.width(), scale);
        line->setLineWidth(thickness);
        line->setGeometry(left, Twips::ToPixels(entry.twips.y(), scale) - thickness / 2,
                          right - left, thickness);
        return;
    }
    if (!entry.twips.isNull())
        widget->setGeometry(Twips::Rect(entry.twips, scale));
    // Zero points means no font was set through the layout, so the widget keeps its own.
    if (entry.points > 0)
        widget->setFont(Fonts::Arial(entry.points * scale, entry.italic));
    // The cast holds because linePixels is set only by methods that take a QFrame.
    if (entry.linePixels > 0)
        static_cast<QFrame*>(widget)->setLineWidth(Twips::LinePixels(entry.linePixels, scale));
}
