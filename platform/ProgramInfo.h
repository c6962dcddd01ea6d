// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's own words about itself: its title, the credit that ends every caption and the
// address pupils and teachers write to. Kept together so a release changes them in one place.
class ProgramInfo {
public:
    static QString Title() { return QStringLiteral("Ζαρτέλιο"); }
    static QString Credit() { return QStringLiteral("(ομάδα ανάπτυξης του Ζαρτέλιου)"); }
    // Replace with the team's real address before a release.
    static QString ContactEmail() { return QStringLiteral("zartelio@example.org"); }
};
