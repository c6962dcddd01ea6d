// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program's manual is read on this system, for the last line of its help.
class Manual {
public:
    // "man PROGRAM" where the package installs the page; empty on Windows, which has no man and
    // where neither the zip nor the installer holds a manual.
    static QString Command(const QString& program);
};
