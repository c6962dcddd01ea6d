// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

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
};
