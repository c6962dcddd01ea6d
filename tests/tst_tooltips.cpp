// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeriodicTable.h"
#include "PupilSession.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointingDevice>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QToolTip>
#include <QWindow>

// Where the pupil reads a cell's name: the tooltip as the X server or the Wayland compositor
// puts it on the screen, read back from a picture of the display. Needs a real display
// (tests/wayland/desktop.sh wayland|x11) and ImageMagick's import.
namespace {
QString TooltipOf(int n) {
    return QString::fromUtf8(PeriodicTable::Cells[std::size_t(n - 1)].Tooltip);
}

QPushButton* Cell(const QWidget* main, int n) {
    return Find<QPushButton>(main, QStringLiteral("Command%1").arg(n));
}

// The tooltip window Qt shows, if one is showing.
const QLabel* ShownTip() {
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() == Qt::ToolTip)
            if (const auto* label = qobject_cast<const QLabel*>(top))
                return label;
    return nullptr;
}

// The bounding box of the pixels painted in the tooltip's background colour, which nothing
// else on the screen wears: the inside of the tooltip, or of all tooltips when more show.
QRect PaintedIn(const QImage& screen, QRgb colour) {
    int left = screen.width(), top = screen.height(), right = -1, bottom = -1;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// One tooltip on the screen, the size of the one Qt shows, and its text: the box found or why
// not.
struct TipSeen {
    QRect box;
    QString text;
    QString fault;
};

// Tooltips show in the active window. The compositor activates a new window; an X server
// without a window manager does not.
bool ShownAndActive(QWidget* window) {
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        window->activateWindow();
    return QTest::qWaitFor([window] { return window->isActiveWindow(); });
}

// Each look runs import, and the picture passes through the compositor and the X server first.
constexpr int ScreenWaitMs = 60000;

TipSeen LookAtTheScreen() {
    const QLabel* tip = ShownTip();
    if (!tip)
        return {{}, {}, QStringLiteral("no tooltip showing")};
    const QImage screen = ScreenPicture();
    if (screen.isNull())
        return {{}, tip->text(), QStringLiteral("no picture of the screen from import")};
    const QRect box = PaintedIn(screen, tip->palette().color(QPalette::ToolTipBase).rgb());
    // The tooltip's frame of one pixel lies around the painted inside.
    const QSize inside = tip->size() - QSize(2, 2);
    if (box.isNull() || (box.size() - inside).width() < -1 || (box.size() - inside).width() > 1 ||
        (box.size() - inside).height() < -1 || (box.size() - inside).height() > 1)
        return {box, tip->text(),
                QStringLiteral("on the screen %1x%2 at %3,%4, not one tooltip of %5x%6")
                    .arg(box.width())
                    .arg(box.height())
                    .arg(box.x())
                    .arg(box.y())
                    .arg(inside.width())
                    .arg(inside.height())};
    return {box, tip->text(), {}};
}
} // namespace

class TestToolTips : public SessionTest {
    Q_OBJECT
private slots:
    void initTestCase() {
        const QString platform = QGuiApplication::platformName();
        QVERIFY2(platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")),
                 qPrintable(QStringLiteral("needs a real display, not %1").arg(platform)));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty(),
                 "ImageMagick's import is not installed");
    }

    // The pointer rests on one cell until its name shows, then goes straight to another and
    // rests there: the name of the second stands by the second cell, moved with the pointer, as
    // the first stood by the first; the first is gone.
    void nameFollowsThePointerFromCellToCell_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("H to Fe, down and right") << 1 << 26;
        QTest::newRow("Fe to H, up and left") << 26 << 1;
        QTest::newRow("Np to Fm, a shorter name") << 93 << 100;
        QTest::newRow("Og to Li, another font") << 118 << 3;
    }
    void nameFollowsThePointerFromCellToCell() {
        QFETCH(int, from);
        QFETCH(int, to);
        Form01* main = session->Main();
        QVERIFY(ShownAndActive(main));
        QWindow* window = main->windowHandle();
        const auto restOn = [&](int n) {
            // Where the cell shows: the last column stands partly beyond the restored window.
            const QPushButton* cell = Cell(main, n);
            const QRect shown = QRect(cell->mapTo(main, QPoint()), cell->size()) & main->rect();
            QTest::mouseMove(window, shown.center());
            return shown.center();
        };
        // The pointer that QTest moves is the program's alone; the display's own pointer stands
        // outside the window, and a leave that the display reports for it while the window
        // settles takes the rest away, as a pupil's hand that slips off would. As the pupil
        // then does, the pointer rests on the cell again while no name shows.
        const auto restUntilNamed = [&](int n) {
            QPoint at = restOn(n);
            QElapsedTimer sinceRest;
            sinceRest.start();
            (void)QTest::qWaitFor(
                [&] {
                    if (QToolTip::text() == TooltipOf(n))
                        return true;
                    if (!ShownTip() && sinceRest.elapsed() > 3000) {
                        QTest::mouseMove(window, QPoint(1, 1));
                        at = restOn(n);
                        sinceRest.restart();
                    }
                    return false;
                },
                30000);
            return at;
        };
        QTest::mouseMove(window, QPoint(1, 1)); // from where no cell is, wherever it last was

        const QPoint first = restUntilNamed(from);
        QCOMPARE(QToolTip::text(), TooltipOf(from));
        TipSeen before;
        WAIT_VERIFY2_WITHIN((before = LookAtTheScreen()).fault.isEmpty(), qPrintable(before.fault),
                            ScreenWaitMs);
        QCOMPARE(before.text, TooltipOf(from));

        const QPoint second = restOn(to);
        WAIT_COMPARE(QToolTip::text(), TooltipOf(to));
        // Until it stands where it should; a failure tells where it was last seen.
        TipSeen after{{}, {}, QStringLiteral("no tooltip seen after the move")};
        const auto movedWithThePointer = [&] {
            if (TipSeen now = LookAtTheScreen(); now.fault.isEmpty() || after.box.isNull())
                after = now;
            return after.fault.isEmpty() &&
                   after.box.topLeft() - before.box.topLeft() == second - first;
        };
        WAIT_VERIFY2_WITHIN(
            movedWithThePointer(),
            qPrintable(after.fault.isEmpty()
                           ? QStringLiteral("the name moved by %1,%2, the pointer by %3,%4")
                                 .arg(after.box.x() - before.box.x())
                                 .arg(after.box.y() - before.box.y())
                                 .arg(second.x() - first.x())
                                 .arg(second.y() - first.y())
                           : after.fault),
            ScreenWaitMs);
        QCOMPARE(after.text, TooltipOf(to));
    }

    // The name a sighted pupil gets without a mouse, seen on the screen: for the cell the keyboard
    // reaches, below it, and for the cell a finger rests on, above it, clear of the finger. Where
    // the screen's picture shares Qt's coordinates (X11), the place is checked against the cell's.
    void nameShowsOnTheScreenForKeysAndFingers_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("cell");
        QTest::newRow("Tab to Og") << QStringLiteral("tab") << 118;
        QTest::newRow("arrow from Fe to Co") << QStringLiteral("arrow") << 27;
        QTest::newRow("finger on Fe") << QStringLiteral("finger") << 26;
    }
    void nameShowsOnTheScreenForKeysAndFingers() {
        QFETCH(QString, how);
        QFETCH(int, cell);
        Form01* main = session->Main();
        QVERIFY(ShownAndActive(main));
        QWindow* window = main->windowHandle();
        QTest::mouseMove(window, QPoint(1, 1)); // no pointer rests on a cell
        QPushButton* target = Cell(main, cell);
        if (how == QLatin1String("tab")) {
            Find<QWidget>(main, QStringLiteral("cmdEyresh"))->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else if (how == QLatin1String("arrow")) {
            Cell(main, cell - 1)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        }
        // The finger rests on the cell while the screen is looked at: lifted, the name stays
        // a few seconds only, which a busy machine may spend before the picture is taken.
        QPointingDevice* finger = TouchScreen();
        const QPoint at = target->mapTo(main, target->rect().center());
        const bool byFinger = how == QLatin1String("finger");
        if (byFinger)
            QTest::touchEvent(window, finger).press(0, at, window);
        const auto lift = qScopeGuard([&] {
            if (byFinger)
                QTest::touchEvent(window, finger).release(0, at, window);
        });
        WAIT_COMPARE(QApplication::focusWidget(), target);
        WAIT_COMPARE(QToolTip::text(), TooltipOf(cell));
        TipSeen seen;
        WAIT_VERIFY2_WITHIN((seen = LookAtTheScreen()).fault.isEmpty(), qPrintable(seen.fault),
                            ScreenWaitMs);
        QCOMPARE(seen.text, TooltipOf(cell));
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        const QRect place(target->mapToGlobal(QPoint()), target->size());
        if (byFinger)
            QVERIFY2(seen.box.bottom() < place.top(), "the name stands under the finger");
        else
            QVERIFY2(seen.box.top() > place.bottom(), "the name covers the cell");
        QVERIFY(std::abs(seen.box.left() - place.left()) <= place.width());
    }

    void cleanup() {
        QToolTip::hideText();
        SessionTest::cleanup();
    }
};

QTEST_MAIN(TestToolTips)
#include "tst_tooltips.moc"
