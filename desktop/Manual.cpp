// SPDX-License-Identifier: GPL-3.0-or-later
#include "Manual.h"

// Picks the manual command at compile time; a Windows build ignores the argument.
QString Manual::Command([[maybe_unused]] const QString& program) {
#ifdef Q_OS_WIN
    return {};
#else
    return QStringLiteral("man ") + program;
#endif
}
