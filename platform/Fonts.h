// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// Arial at the few sizes the windows use. On Linux fontconfig serves Liberation Sans for Arial,
// which has the same metrics and covers Greek. QFont shares its data between copies, so handing
// out copies of one cached font per size costs nothing.
class Fonts {
public:
    static QFont Arial(double points, bool italic = false);
};
