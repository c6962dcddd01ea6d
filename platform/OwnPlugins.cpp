// SPDX-License-Identifier: GPL-3.0-or-later
#include "OwnPlugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

void OwnPlugins::Use() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    const QString plugins =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/zartelio/plugins"));
    // Prepended: Qt takes the first plugin of a name along its library paths.
    if (QFileInfo(plugins + QStringLiteral("/wayland-graphics-integration-client")).isDir() &&
        !QCoreApplication::libraryPaths().contains(plugins))
        QCoreApplication::addLibraryPath(plugins);
}
