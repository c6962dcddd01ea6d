// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// The program's two window icons, drawn in code: 72 x 72 pixels in 24-bit colour.
class Icons {
public:
    static QIcon Main();   // the main window: a small periodic table
    static QIcon Shared(); // every other window: a flask
};
