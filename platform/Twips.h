// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <cmath>

// Geometry is given in twips; 15 twips make one logical pixel, and Qt scales logical pixels
// on high-DPI screens, so the fixed layout grows with the screen instead of shrinking.
class Twips {
public:
    static constexpr int PerPixel = 15;

    // Rounded to the nearest pixel, so 492 twips (32.8 px) become 33 px, not 32.
    static constexpr int ToPixels(int twips) {
        return twips >= 0 ? (twips + PerPixel / 2) / PerPixel
                          : -((-twips + PerPixel / 2) / PerPixel);
    }
    static constexpr QPoint Point(int left, int top) { return {ToPixels(left), ToPixels(top)}; }
    static constexpr QSize Size(int width, int height) {
        return {ToPixels(width), ToPixels(height)};
    }
    static constexpr QRect Rect(int left, int top, int width, int height) {
        return {Point(left, top), Size(width, height)};
    }

    // A layout drawn scale times its size. Half a pixel rounds away from zero, as at scale 1,
    // where 492 twips (32.8 px) make 33.
    static int ToPixels(int twips, double scale) {
        return int(std::lround(twips * scale / PerPixel));
    }
    static QRect Rect(QRect twips, double scale) {
        return {ToPixels(twips.x(), scale), ToPixels(twips.y(), scale),
                ToPixels(twips.width(), scale), ToPixels(twips.height(), scale)};
    }
    static QSize Size(QSize twips, double scale) {
        return {ToPixels(twips.width(), scale), ToPixels(twips.height(), scale)};
    }
    // A line of this many pixels at scale 1; never thinner than one pixel.
    static int LinePixels(int pixels, double scale) {
        return std::max(1, int(std::lround(pixels * scale)));
    }
};
