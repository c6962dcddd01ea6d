// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeriodicTable.h"
#include "PupilSession.h"

#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolTip>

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

    void cleanup() {
        QToolTip::hideText();
        SessionTest::cleanup();
    }
};

QTEST_MAIN(TestTableKeys)
#include "tst_tablekeys.moc"
