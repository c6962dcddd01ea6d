// SPDX-License-Identifier: GPL-3.0-or-later
#include "OwnPlugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QVersionNumber>

void OwnPlugins::Use() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    // The raster client buffers implement classes of Qt's own that change between minor
    // versions: with another Qt than the one they were built for, Qt's own are used.
    const QVersionNumber running = QLibraryInfo::version();
    if (running.majorVersion() != QT_VERSION_MAJOR || running.minorVersion() != QT_VERSION_MINOR)
        return;
    const QString plugins = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                            QStringLiteral("/../lib/zartelio/plugins"));
    // Prepended: Qt takes the first plugin of a name along its library paths.
    if (QFileInfo(plugins + QStringLiteral("/wayland-graphics-integration-client")).isDir() &&
        !QCoreApplication::libraryPaths().contains(plugins))
        QCoreApplication::addLibraryPath(plugins);
}
