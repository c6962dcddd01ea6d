// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <vector>

class QFrame;
class QWidget;

// What a window remembers of its fixed layout, in twips and points, so that it can draw every
// control again at another scale without the rounding of one scale piling onto the next.
class FixedLayout {
public:
    explicit FixedLayout(double initialScale)
        : scale(initialScale) {}

    // Each of these also applies itself at the layout's scale.
    void Place(QWidget* widget, QRect twips);
    void Font(QWidget* widget, double points, bool italic = false);
    void LineWidth(QFrame* frame, int pixels);
    // A horizontal line from left to right, its thickness centred on top.
    void HorizontalLine(QFrame* line, int left, int top, int right, int pixels);

    double Scale() const { return scale; }
    // Every control drawn again at this scale.
    void SetScale(double newScale);

private:
    struct Entry {
        QWidget* widget = nullptr;
        QRect twips; // null: not placed here
        double points = 0;
        bool italic = false;
        int linePixels = 0;
        bool horizontalLine = false;
    };
    Entry& EntryOf(QWidget* widget);
    void Apply(const Entry& entry) const;

    double scale;
    // The window's own controls, which live as long as the window and with it this list.
    std::vector<Entry> entries;
};
