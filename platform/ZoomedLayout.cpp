// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZoomedLayout.h"

#include "FixedWindow.h"
#include "Fonts.h"
#include "Zoom.h"

#include <QFrame>
#include <algorithm>

// Keeps a record of each control's unscaled place, font and line width, so that the layout can be
// drawn at a new scale without rounding errors adding up. The setters write to the control's one
// entry and give the control its scaled value at once; Apply later repeats this from the records.
// The scale comes from Zoom, so a new one must be in force before Apply runs. Of leads from a
// control to the layout of its own window.
ZoomedLayout* ZoomedLayout::Of(QWidget* widget) {
    auto* window = widget ? dynamic_cast<FixedWindow*>(widget->window()) : nullptr;
    return window ? &window->Layout() : nullptr;
}

ZoomedLayout::Entry& ZoomedLayout::EntryOf(QWidget* widget) {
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

void ZoomedLayout::Place(QWidget* widget, QRect twips) {
    Entry& entry = EntryOf(widget);
    entry.twips = twips;
    widget->setGeometry(Zoom::Rect(twips.x(), twips.y(), twips.width(), twips.height()));
}

void ZoomedLayout::Font(QWidget* widget, double points, bool italic) {
    Entry& entry = EntryOf(widget);
    entry.points = points;
    entry.italic = italic;
    widget->setFont(Fonts::Arial(Zoom::Points(points), italic));
}

void ZoomedLayout::LineWidth(QFrame* frame, int pixels) {
    Entry& entry = EntryOf(frame);
    entry.linePixels = pixels;
    frame->setLineWidth(Zoom::LinePixels(pixels));
}

void ZoomedLayout::HorizontalLine(QFrame* line, int left, int top, int right, int pixels) {
    Entry& entry = EntryOf(line);
    entry.twips = QRect(QPoint(left, top), QSize(right - left, 0));
    entry.linePixels = pixels;
    entry.horizontalLine = true;
    Apply(entry);
}

void ZoomedLayout::Apply() const {
    for (const Entry& entry : entries)
        Apply(entry);
}

void ZoomedLayout::Apply(const Entry& entry) {
    QWidget* widget = entry.widget;
    if (entry.horizontalLine) {
        auto* line = static_cast<QFrame*>(widget);
        const int thickness = Zoom::LinePixels(entry.linePixels);
        const int left = Zoom::Pixels(entry.twips.x());
        // Each end is rounded by itself and the width is their difference, so lines sharing an end
        // in twips meet on the same pixel.
        const int right = Zoom::Pixels(entry.twips.x() + entry.twips.width());
        line->setLineWidth(thickness);
        // Centres the line on its height: a thickness of 3 starts 1 pixel above it, a thickness of
        // 1 exactly on it.
        line->setGeometry(left, Zoom::Pixels(entry.twips.y()) - thickness / 2, right - left,
                          thickness);
        return;
    }
    if (!entry.twips.isNull())
        widget->setGeometry(Zoom::Rect(entry.twips.x(), entry.twips.y(), entry.twips.width(),
                                       entry.twips.height()));
    if (entry.points > 0)
        widget->setFont(Fonts::Arial(Zoom::Points(entry.points), entry.italic));
    // The line width comes from LineWidth or HorizontalLine, which both take a QFrame, so the cast
    // fits.
    if (entry.linePixels > 0)
        static_cast<QFrame*>(widget)->setLineWidth(Zoom::LinePixels(entry.linePixels));
}
