// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

// The program as a web page (Qt for WebAssembly): what a browser does differently from a
// desktop. Outside a browser nothing here does anything.
class WebPage {
public:
    // Before the application object: a layout of this many pixels at 100 % (the main window's
    // client area) is drawn small enough that the whole window fits the page, held sideways
    // on a phone too, but never so small that a cell of cellPixels grows narrower than a
    // finger's 24 CSS pixels; there the page pans instead. Never larger than 100 %.
    static void FitToPage(QSize layoutPixels, int cellPixels);

    // Once, after the application object exists and before the first window: the light
    // colours whatever the browser's colour scheme, Arial for the texts, and the page told when
    // the last window has closed ("Έξοδος"), so that it can offer to start the program again.
    static void Join();
};
