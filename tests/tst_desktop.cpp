// SPDX-License-Identifier: GPL-3.0-or-later
#include "PupilSession.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>
#include <cstdlib>

// The program as the desktop sees it, on a real display (tests/wayland/desktop.sh wayland|x11):
// the name by which a shell matches its windows to the desktop entry, and on Wayland the title
// bar it draws itself without bringing up an OpenGL driver.
namespace {
bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The desktop entry as installed, and the one key of it that names the X11 class.
QString EntryName() {
    return QFileInfo(QStringLiteral(ZARTELIO_DESKTOP_ENTRY)).completeBaseName();
}

QString EntryKey(const QString& key) {
    QFile entry(QStringLiteral(ZARTELIO_DESKTOP_ENTRY));
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<no desktop entry>");
    for (const QByteArray& line : entry.readAll().split('\n'))
        if (line.startsWith(key.toUtf8() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
    return {};
}

// What the program tells the compositor, read from libwayland's own log of the requests.
QString AppIdSentByTheProgram() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZARTELIO_PROGRAM), {});
    QString log;
    const QRegularExpression request(QStringLiteral("set_app_id\\(\"([^\"]*)\"\\)"));
    QRegularExpressionMatch match;
    for (int waited = 0; waited < 200 && !match.hasMatch(); ++waited) {
        program.waitForReadyRead(100);
        log += QString::fromUtf8(program.readAllStandardError());
        match = request.match(log);
    }
    program.kill();
    program.waitForFinished();
    return match.hasMatch() ? match.captured(1) : QStringLiteral("<no set_app_id>");
}

// What the X server holds for the window, read back by xprop.
QString WmClassOf(const QWidget* window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                          QStringLiteral("WM_CLASS")});
    xprop.waitForFinished(20000);
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

// The width of the real program's main window as the X server holds it, started with arguments.
// Without a window manager nothing maximises it, so it keeps its restored size.
int MainWindowWidth(const QStringList& arguments) {
    QProcess program;
    program.start(QStringLiteral(ZARTELIO_PROGRAM), arguments);
    if (!program.waitForStarted())
        return -1;
    int width = -1;
    const QRegularExpression geometry(QStringLiteral("Geometry: (\\d+)x(\\d+)"));
    for (int tries = 0; tries < 100 && width < 0; ++tries) {
        QProcess search;
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), QString::number(program.processId())});
        search.waitForFinished(5000);
        const QString window =
            QString::fromUtf8(search.readAllStandardOutput()).section(u'\n', 0, 0);
        if (!window.isEmpty()) {
            QProcess query;
            query.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window});
            query.waitForFinished(5000);
            const auto match = geometry.match(QString::fromUtf8(query.readAllStandardOutput()));
            if (match.hasMatch())
                width = match.captured(1).toInt();
        }
        if (width < 0)
            QTest::qWait(100);
    }
    program.kill();
    program.waitForFinished();
    return width;
}

QString LoadedLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
}
} // namespace

class TestDesktop : public SessionTest {
    Q_OBJECT
private slots:
    void initTestCase() {
        const QString platform = QGuiApplication::platformName();
        QVERIFY2(platform == QLatin1String("xcb") || OnWayland(),
                 qPrintable(QStringLiteral("needs a real display, not %1").arg(platform)));
    }

    // A shell finds the launcher and icon of a window by the entry's name: the app id on
    // Wayland, the class of WM_CLASS on X11, which the entry's StartupWMClass also names.
    void windowsCarryTheDesktopEntryName() {
        QCOMPARE(EntryName(), QStringLiteral("org.zartelio.Zartelio"));
        if (OnWayland()) {
            QCOMPARE(AppIdSentByTheProgram(), EntryName());
            return;
        }
        QCOMPARE(EntryKey(QStringLiteral("StartupWMClass")), EntryName());
        Form01* main = session->Main();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QCOMPARE(WmClassOf(main),
                 QStringLiteral("WM_CLASS(STRING) = \"zartelio\", \"%1\"").arg(EntryName()));
        ExerciseWindow* lesson = session->Open(0);
        QVERIFY(QTest::qWaitForWindowExposed(lesson));
        QCOMPARE(WmClassOf(lesson),
                 QStringLiteral("WM_CLASS(STRING) = \"zartelio\", \"%1\"").arg(EntryName()));
    }

    // A teacher's launcher starts the program zoomed: the same layout at twice the size.
    void commandLineZoomOpensTheWindowZoomed() {
        if (OnWayland())
            QSKIP("the compositor keeps a window's size to itself; X11 shows the same start");
        const int ordinary = MainWindowWidth({});
        const int zoomed = MainWindowWidth({QStringLiteral("--zoom=200")});
        QVERIFY2(ordinary > 0 && zoomed > 0, "the main window was not found");
        QVERIFY2(
            std::abs(zoomed - 2 * ordinary) <= 2,
            qPrintable(QStringLiteral("%1 px at 100 %, %2 px at 200 %").arg(ordinary).arg(zoomed)));
    }

    // The program paints with the raster engine only: no OpenGL driver is loaded, and on
    // Wayland, where the window draws its own title bar and close box, it still has them.
    void framedWithoutAnOpenGlDriver() {
        Form01* main = session->Main();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        const QString libraries = LoadedLibraries();
        for (const char* driver : {"swrast_dri", "libEGL_mesa", "libGLX_mesa", "libLLVM"})
            QVERIFY2(!libraries.contains(QLatin1String(driver)), driver);
        if (OnWayland()) {
            // Qt's wayland plugin reports the title bar and borders it draws as the frame.
            const QMargins frame = main->windowHandle()->frameMargins();
            QVERIFY2(frame.top() > 0 && frame.left() > 0,
                     qPrintable(QStringLiteral("frame %1,%2,%3,%4")
                                    .arg(frame.left())
                                    .arg(frame.top())
                                    .arg(frame.right())
                                    .arg(frame.bottom())));
        }
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
