// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusRing.h"
#include "PeriodicTable.h"
#include "PupilSession.h"

#include <QComboBox>
#include <QImage>
#include <QPointingDevice>

#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>

// The table for a sighted pupil on the keyboard: the arrow keys go from cell to cell by place,
// and the cell with the focus shows its Greek name beside it, as the mouse shows it on hover.
namespace {
QPushButton* Cell(const QWidget* main, int n) {
    return Find<QPushButton>(main, QStringLiteral("Command%1").arg(n));
}

QString TooltipOf(int n) {
    return QString::fromUtf8(PeriodicTable::Cells[std::size_t(n - 1)].Tooltip);
}

// The tooltip window that shows, if one does.
const QWidget* ShownTip() {
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() == Qt::ToolTip && top->inherits("QLabel"))
            return top;
    return nullptr;
}

// Lets the queued work of a key or a focus change run, as the event loop would.
void Settle() {
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

// The main window, active, as a pupil finds it.
Form01* ActiveMain(PupilSession& session) {
    Form01* main = session.Main();
    main->activateWindow();
    (void)QTest::qWaitFor([main] { return QApplication::activeWindow() == main; });
    return main;
}

// WCAG's relative luminance and contrast ratio.
double Luminance(QColor colour) {
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}
double Contrast(QColor one, QColor other) {
    const double a = Luminance(one), b = Luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// How many pixels in a row, from a point on downwards, wear the colour.
int RunOf(const QImage& image, QPoint at, QRgb colour) {
    int run = 0;
    for (; image.valid(at) && (image.pixel(at) & 0xFFFFFF) == (colour & 0xFFFFFF); at.ry()++)
        ++run;
    return run;
}

int FocusedCell() {
    const QWidget* focus = QApplication::focusWidget();
    const QString name = focus ? focus->objectName() : QString();
    return name.startsWith(QLatin1String("Command")) ? name.mid(7).toInt() : 0;
}
} // namespace

class TestTableKeys : public SessionTest {
    Q_OBJECT
private slots:
    // By place, across the gaps of the table: to the nearest cell in the row that way, or in the
    // nearest row above or below, to the cell nearest across; at an edge the focus stays.
    void arrowsGoByPlace_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("H right, across the gap, to He") << 1 << int(Qt::Key_Right) << 2;
        QTest::newRow("He left to H") << 2 << int(Qt::Key_Left) << 1;
        QTest::newRow("He right: the edge") << 2 << int(Qt::Key_Right) << 2;
        QTest::newRow("H up: the edge") << 1 << int(Qt::Key_Up) << 1;
        QTest::newRow("H down to Li") << 1 << int(Qt::Key_Down) << 3;
        QTest::newRow("B up, over the gap, to He") << 5 << int(Qt::Key_Up) << 2;
        QTest::newRow("Fe up to Al, the nearer side") << 26 << int(Qt::Key_Up) << 13;
        QTest::newRow("Fe down to Ru") << 26 << int(Qt::Key_Down) << 44;
        QTest::newRow("Ba right to the narrow Lu") << 56 << int(Qt::Key_Right) << 71;
        QTest::newRow("Lu right to Hf") << 71 << int(Qt::Key_Right) << 72;
        QTest::newRow("Lu down to Lr") << 71 << int(Qt::Key_Down) << 103;
        QTest::newRow("Ra down to the lanthanides' La") << 88 << int(Qt::Key_Down) << 57;
        QTest::newRow("La up to Rf") << 57 << int(Qt::Key_Up) << 104;
        QTest::newRow("La down to Ac") << 57 << int(Qt::Key_Down) << 89;
        QTest::newRow("Ce right to Pr") << 58 << int(Qt::Key_Right) << 59;
        QTest::newRow("Yb right: the end of the row") << 70 << int(Qt::Key_Right) << 70;
        QTest::newRow("Og down to Yb") << 118 << int(Qt::Key_Down) << 70;
        QTest::newRow("Ac down: the last row") << 89 << int(Qt::Key_Down) << 89;
    }
    void arrowsGoByPlace() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        Form01* main = ActiveMain(*session);
        Cell(main, from)->setFocus(Qt::TabFocusReason);
        QCOMPARE(FocusedCell(), from);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(FocusedCell(), to);
    }

    // Zoomed beyond the window, the layout scrolls the cell that the arrows reach into view.
    void arrowsScrollTheCellIntoView() {
        ZoomAt zoom(400);
        Form01* main = ActiveMain(*session);
        main->showNormal();
        Settle();
        auto* scroller = main->findChild<QScrollArea*>();
        QVERIFY(scroller);
        Cell(main, 3)->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 17; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(FocusedCell(), 10);
        const QWidget* neon = Cell(main, 10);
        QVERIFY(scroller->viewport()->rect().contains(
            QRect(neon->mapTo(scroller->viewport(), QPoint()), neon->size())));
    }

    // Tab, Shift+Tab and the arrows show the name of the cell they reach beside it, below the
    // cell, as long as it has the focus; the next cell's name takes its place.
    void theFocusedCellShowsItsName() {
        Form01* main = ActiveMain(*session);
        Find<QWidget>(main, "cmdEyresh")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusedCell(), 118);
        Settle();
        const QWidget* tip = ShownTip();
        QVERIFY(tip);
        QCOMPARE(QToolTip::text(), TooltipOf(118));
        const QPushButton* og = Cell(main, 118);
        const QRect cell(og->mapToGlobal(QPoint()), og->size());
        QVERIFY2(tip->geometry().top() > cell.bottom() && !tip->geometry().intersects(cell),
                 "the name covers the cell");
        QVERIFY(std::abs(tip->geometry().left() - cell.left()) <= og->width());
        for (int turn = 0; turn < 20; ++turn) // it stays while nothing happens
            Settle();
        QVERIFY(ShownTip());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        Settle();
        QCOMPARE(FocusedCell(), 117);
        QVERIFY(ShownTip());
        QCOMPARE(QToolTip::text(), TooltipOf(117));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Settle();
        QCOMPARE(FocusedCell(), 116);
        QCOMPARE(QToolTip::text(), TooltipOf(116));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        Settle();
        QCOMPARE(FocusedCell(), 117);
        QCOMPARE(QToolTip::text(), TooltipOf(117));
    }

    // Escape hides the name and leaves the focus where it is; leaving the table hides it too.
    void escapeHidesTheNameTheFocusStays() {
        Form01* main = ActiveMain(*session);
        Cell(main, 26)->setFocus(Qt::TabFocusReason);
        Settle();
        QVERIFY(ShownTip());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        Settle();
        QVERIFY(!ShownTip());
        QCOMPARE(FocusedCell(), 26);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        Settle();
        QCOMPARE(QToolTip::text(), TooltipOf(44));
        Find<QWidget>(main, "Combo1")->setFocus(Qt::TabFocusReason);
        Settle();
        QVERIFY(!ShownTip());
    }

    // A click gives the focus too, and leaves the name to the hover, as before.
    void aClickLeavesTheNameToTheHover() {
        Form01* main = ActiveMain(*session);
        QTest::mouseClick(Cell(main, 8), Qt::LeftButton);
        Settle();
        QCOMPARE(FocusedCell(), 8);
        QVERIFY(!ShownTip());
    }

    // The focus stands out at a glance on every kind of control and every face: two rings along
    // the inside of the control's edge, white then black, at least two pixels each and growing
    // with the zoom, one of the two at 3:1 or more against the face inside and the window's
    // green outside. Read from a picture of the window, down across the top edge, a little
    // right of its left end, where no caption stands.
    void theFocusRingStandsOut_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("percent");
        for (int percent : {100, 200}) {
            for (const char* control : {"Command1", "Command2", "Command5", "Command26",
                                        "Command57", "Command118", "cmdEyresh", "Combo1"})
                QTest::addRow("%s at %d %%", control, percent)
                    << QString::fromLatin1(control) << percent;
        }
    }
    void theFocusRingStandsOut() {
        QFETCH(QString, control);
        QFETCH(int, percent);
        ZoomAt zoom(percent);
        Form01* main = ActiveMain(*session);
        QWidget* focus = Find<QWidget>(main, control);
        QVERIFY(focus);
        focus->setFocus(Qt::TabFocusReason);
        if (auto* scroller = main->findChild<QScrollArea*>())
            scroller->ensureWidgetVisible(focus);
        Settle();
        QCOMPARE(QApplication::focusWidget(), focus);
        const QImage picture = main->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal dpr = picture.devicePixelRatio();
        const QRect edge(focus->mapTo(main, QPoint()) * dpr, focus->size() * dpr);
        const int ring = int(FocusRing::RingPixels() * dpr);
        QVERIFY(ring >= 2 * percent / 100);
        const QPoint top(edge.left() + 3 * ring, edge.top());
        QCOMPARE(RunOf(picture, top, qRgb(255, 255, 255)), ring);
        QCOMPARE(RunOf(picture, top + QPoint(0, ring), qRgb(0, 0, 0)), ring);
        const QColor inside = picture.pixel(top + QPoint(0, 2 * ring + 1));
        const QColor outside = picture.pixel(top - QPoint(0, 1));
        const double against = std::max(Contrast(Qt::white, inside), Contrast(Qt::black, inside));
        const double around = std::max(Contrast(Qt::white, outside), Contrast(Qt::black, outside));
        QVERIFY2(against >= 3 && around >= 3,
                 qPrintable(QStringLiteral("%1:1 against %2 inside, %3:1 against %4 outside")
                                .arg(against, 0, 'f', 2)
                                .arg(inside.name())
                                .arg(around, 0, 'f', 2)
                                .arg(outside.name())));
    }

    // A tap shows the cell's name where the finger does not cover it: above the cell, or beside
    // it, on the right, where the screen's top edge leaves no room above. It stays while the
    // finger rests and after it lifts; the next tap shows the next name. The tap gives the cell
    // the focus, as a click does.
    void aTapShowsTheNameClearOfTheFinger_data() {
        QTest::addColumn<int>("cell");
        QTest::addColumn<bool>("atTheTopEdge");
        QTest::newRow("Fe, in the middle") << 26 << false;
        QTest::newRow("Og, at the bottom right") << 118 << false;
        QTest::newRow("H, at the top edge of the screen") << 1 << true;
    }
    void aTapShowsTheNameClearOfTheFinger() {
        QFETCH(int, cell);
        QFETCH(bool, atTheTopEdge);
        Form01* main = ActiveMain(*session);
        QPushButton* tapped = Cell(main, cell);
        if (atTheTopEdge) {
            if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
                QSKIP("a Wayland client does not place its windows on the screen");
            main->showNormal();
            Settle();
            // The window partly above the screen, the cell's top at its edge.
            const QPoint onScreen = tapped->mapToGlobal(QPoint());
            main->move(main->pos() - QPoint(0, onScreen.y() - main->screen()->geometry().top()));
            Settle();
            // Less room above it than any tooltip's height.
            QVERIFY(tapped->mapToGlobal(QPoint()).y() - main->screen()->geometry().top() < 8);
        }
        static QPointingDevice* finger = QTest::createTouchDevice();
        QWindow* window = main->windowHandle();
        const QPoint at = tapped->mapTo(main, tapped->rect().center());
        QTest::touchEvent(window, finger).press(0, at, window);
        Settle();
        QCOMPARE(FocusedCell(), cell);
        const QWidget* tip = ShownTip();
        QVERIFY(tip);
        QCOMPARE(QToolTip::text(), TooltipOf(cell));
        const QRect place(tapped->mapToGlobal(QPoint()), tapped->size());
        if (atTheTopEdge)
            QVERIFY2(tip->geometry().left() > place.right() &&
                         tip->geometry().top() >= place.top() - 1,
                     "not beside the cell");
        else
            QVERIFY2(tip->geometry().bottom() < place.top() &&
                         std::abs(tip->geometry().left() - place.left()) <= 2,
                     "not above the cell");
        for (int turn = 0; turn < 20; ++turn) // the finger rests
            Settle();
        QVERIFY(ShownTip());
        QTest::touchEvent(window, finger).release(0, at, window);
        Settle();
        QVERIFY(ShownTip());
        QCOMPARE(QToolTip::text(), TooltipOf(cell));

        QPushButton* next = Cell(main, cell == 1 ? 2 : cell - 1);
        const QPoint nextAt = next->mapTo(main, next->rect().center());
        QTest::touchEvent(window, finger).press(0, nextAt, window);
        QTest::touchEvent(window, finger).release(0, nextAt, window);
        Settle();
        QCOMPARE(QToolTip::text(), next->toolTip());
        QCOMPARE(QApplication::focusWidget(), next);
    }

    void cleanup() {
        QToolTip::hideText();
        SessionTest::cleanup();
    }
};

QTEST_MAIN(TestTableKeys)
#include "tst_tablekeys.moc"
