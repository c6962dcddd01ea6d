// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusRing.h"
#include "PeriodicTable.h"
#include "PupilSession.h"

#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QPointingDevice>

#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <optional>
#ifdef ZARTELIO_PEN_EVENTS
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>
#endif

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

// The pen of a graphics tablet or an interactive whiteboard, as the window system announces one.
// The xcb and wayland plugins hand its events to Qt and leave it to Qt to make the mouse's of
// those that no control takes; the headless plugin, which has no pen of its own, is told to do
// as they do.
const QPointingDevice* Pen() {
#ifdef ZARTELIO_PEN_EVENTS
    static const QPointingDevice* pen = [] {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QWindowSystemInterfacePrivate::TabletEvent::setPlatformSynthesizesMouse(false);
        auto* device = new QPointingDevice(
            QStringLiteral("whiteboard pen"), 4711, QInputDevice::DeviceType::Stylus,
            QPointingDevice::PointerType::Pen,
            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure |
                QInputDevice::Capability::Hover,
            1, 2, QString(), QPointingDeviceUniqueId::fromNumericId(4711), qApp);
        QWindowSystemInterface::registerInputDevice(device);
        return device;
    }();
    return pen;
#else
    return nullptr;
#endif
}

// One pointer over a window: the mouse as QTest moves it, or the pen, held in range of the
// tablet while it lives, whose events enter where a platform plugin hands them to Qt. Positions
// are in the window.
class Pointer {
public:
    Pointer(QWindow* over, bool byPen)
        : window(over)
        , pen(byPen ? Pen() : nullptr) {
        Proximity(true);
    }
    ~Pointer() { Proximity(false); }
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    // Over the place, no button down and, for the pen, not touching.
    void Hover(QPoint at) {
        if (pen)
            Tablet(at, Qt::NoButton, 0);
        else
            QTest::mouseMove(window, at);
    }
    // Down and up again at the place, where it hovered first.
    void Tap(QPoint at) {
        Hover(at);
        if (pen) {
            Tablet(at, Qt::LeftButton, 0.6);
            Tablet(at, Qt::NoButton, 0);
        } else {
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        }
    }

private:
    void Proximity([[maybe_unused]] bool in) {
#ifdef ZARTELIO_PEN_EVENTS
        if (pen) {
            QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(window, pen, in);
            QWindowSystemInterface::flushWindowSystemEvents();
        }
#endif
    }
    void Tablet([[maybe_unused]] QPoint at, [[maybe_unused]] Qt::MouseButtons buttons,
                [[maybe_unused]] qreal pressure) {
#ifdef ZARTELIO_PEN_EVENTS
        QWindowSystemInterface::handleTabletEvent(window, pen, at, window->mapToGlobal(at), buttons,
                                                  pressure, 0, 0, 0, 0, 0);
        QWindowSystemInterface::flushWindowSystemEvents();
#endif
    }

    QWindow* window;
    const QPointingDevice* pen;
};

// What a pointer resting on the table shows: the tooltip's text and where it stands.
struct Hovered {
    QString text;
    QRect place;
};

// How many tooltip windows show.
int ShownTips() {
    int shown = 0;
    for (const QWidget* top : QApplication::topLevelWidgets())
        shown += top->isVisible() && top->windowType() == Qt::ToolTip;
    return shown;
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
        Form01* main = ActiveMain(*session);
        // Restored first: zoomed while the restore is still unanswered, the window would take
        // its size while the compositor holds it maximised.
        const QString restored = Restore(main);
        QVERIFY2(restored.isEmpty(), qPrintable(restored));
        ZoomAt zoom(400);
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

    // Qt hides every tooltip when a window is activated; a compositor may activate the window
    // only after the keys have moved the focus or a finger has come down on a cell, and the
    // name of that cell comes back. Once the finger is lifted, its name stays no longer.
    void theNameComesBackWhenTheWindowIsActivated_data() {
        QTest::addColumn<bool>("byFinger");
        QTest::newRow("the keys' focus") << false;
        QTest::newRow("a finger resting") << true;
    }
    void theNameComesBackWhenTheWindowIsActivated() {
        QFETCH(bool, byFinger);
        Form01* main = ActiveMain(*session);
        QPushButton* cell = Cell(main, 26);
        QPointingDevice* finger = TouchScreen();
        QWindow* window = main->windowHandle();
        const QPoint at = cell->mapTo(main, cell->rect().center());
        if (byFinger)
            QTest::touchEvent(window, finger).press(0, at, window);
        else
            cell->setFocus(Qt::TabFocusReason);
        Settle();
        QVERIFY(ShownTip());
        QEvent activated(QEvent::WindowActivate);
        QApplication::sendEvent(main, &activated);
        Settle();
        QCOMPARE(FocusedCell(), 26);
        QVERIFY(ShownTip());
        QCOMPARE(QToolTip::text(), TooltipOf(26));
        if (!byFinger)
            return;
        QTest::touchEvent(window, finger).release(0, at, window);
        Settle();
        QToolTip::hideText();
        WAIT_VERIFY(!ShownTip());
        QApplication::sendEvent(main, &activated);
        Settle();
        QVERIFY2(!ShownTip(), "the name came back after the finger lifted");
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
    // right of its left end, where no caption stands: Qt's own drawing of the window, and on
    // X11 also the screen, as the X server's framebuffer holds it.
    void theFocusRingStandsOut_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("onScreen");
        const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
        for (const bool onScreen : {false, true}) {
            if (onScreen && !x11)
                break;
            for (int percent : {100, 200}) {
                for (const char* control : {"Command1", "Command2", "Command5", "Command26",
                                            "Command57", "Command118", "cmdEyresh", "Combo1"})
                    QTest::addRow("%s at %d %%%s", control, percent,
                                  onScreen ? " on the screen" : "")
                        << QString::fromLatin1(control) << percent << onScreen;
            }
        }
    }
    void theFocusRingStandsOut() {
        QFETCH(QString, control);
        QFETCH(int, percent);
        QFETCH(bool, onScreen);
        ZoomAt zoom(percent);
        Form01* main = ActiveMain(*session);
        QWidget* focus = Find<QWidget>(main, control);
        QVERIFY(focus);
        focus->setFocus(Qt::TabFocusReason);
        if (auto* scroller = main->findChild<QScrollArea*>())
            scroller->ensureWidgetVisible(focus);
        Settle();
        QCOMPARE(QApplication::focusWidget(), focus);
        const QImage drawn = main->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal dpr = drawn.devicePixelRatio();
        const QRect edge(focus->mapTo(main, QPoint()) * dpr, focus->size() * dpr);
        // Two pixels at 100 %, as many more as the zoom and the desktop's scale make them.
        const int least = int(std::ceil(2 * percent / 100.0 * dpr));
        const QPoint top(edge.left() + 3 * least, edge.top());
        QImage picture = drawn;
        if (onScreen) {
            QVERIFY(QTest::qWaitForWindowExposed(main));
            // Until the frame Qt drew has reached the X server: the column the measure reads.
            const auto column = [&](const QImage& image) {
                QList<QRgb> colours;
                for (int y = top.y() - 1; y <= top.y() + 4 * least + 2; ++y)
                    colours << (image.valid(top.x(), y) ? image.pixel(top.x(), y) & 0xFFFFFF : 0);
                return colours;
            };
            const auto shot = [&] {
                picture = main->screen()
                              ->grabWindow(main->winId())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
                return !picture.isNull() && column(picture) == column(drawn);
            };
            (void)QTest::qWaitFor(shot);
            QVERIFY2(!picture.isNull(), "no picture of the screen from the X server");
            QCOMPARE(picture.size(), drawn.size());
        }
        const int white = RunOf(picture, top, qRgb(255, 255, 255));
        const int black = RunOf(picture, top + QPoint(0, white), qRgb(0, 0, 0));
        QVERIFY2(white >= least && black >= least,
                 qPrintable(QStringLiteral("%1 px of white, then %2 of black, down from %3,%4; at "
                                           "least %5 each")
                                .arg(white)
                                .arg(black)
                                .arg(top.x())
                                .arg(top.y())
                                .arg(least)));
        const int ring = int(FocusRing::RingPixels() * dpr);
        QVERIFY(ring >= 2 * percent / 100);
        QCOMPARE(white, ring);
        QCOMPARE(black, ring);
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
        // Puts the pointer there for the row, and back where it was after it.
        struct PointerPut {
            explicit PointerPut(QPoint at) { QCursor::setPos(at); }
            ~PointerPut() { QCursor::setPos(before); }
            PointerPut(const PointerPut&) = delete;
            PointerPut& operator=(const PointerPut&) = delete;
            const QPoint before = QCursor::pos();
        };
        std::optional<PointerPut> pointerPut;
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
            // The pointer where the finger touches, as Windows puts it, and known there before
            // the tap: the window moved away from under it, and the window system's word that
            // it left could come while the finger rests, and Qt hides a tooltip on a leave.
            pointerPut.emplace(tapped->mapToGlobal(tapped->rect().center()));
            WAIT_VERIFY(tapped->underMouse());
        }
        QPointingDevice* finger = TouchScreen();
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

        // A second tap at once comes down as a double click, which Qt's tooltip hides on; the
        // name stands while the finger rests. (Sent as the event itself: two taps are a double
        // click only within the platform's interval, which a busy machine may let pass.)
        const QPoint middle = tapped->rect().center();
        QMouseEvent again(QEvent::MouseButtonDblClick, middle, tapped->mapToGlobal(middle),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, finger);
        QApplication::sendEvent(tapped, &again);
        Settle();
        QVERIFY2(ShownTip(), "the second tap hid the name");
        QCOMPARE(QToolTip::text(), TooltipOf(cell));
        QMouseEvent lifted(QEvent::MouseButtonRelease, middle, tapped->mapToGlobal(middle),
                           Qt::LeftButton, Qt::NoButton, Qt::NoModifier, finger);
        QApplication::sendEvent(tapped, &lifted);
        Settle();

        QPushButton* next = Cell(main, cell == 1 ? 2 : cell - 1);
        const QPoint nextAt = next->mapTo(main, next->rect().center());
        QTest::touchEvent(window, finger).press(0, nextAt, window);
        QTest::touchEvent(window, finger).release(0, nextAt, window);
        Settle();
        QCOMPARE(QToolTip::text(), next->toolTip());
        QCOMPARE(QApplication::focusWidget(), next);
    }

    // A pen held over the table is a pointer as the mouse is: resting on a cell it shows the
    // cell's name, where the mouse's stands; on the next cell the next name takes its place; off
    // the cells no name shows. The pen's tooltips are compared with the mouse's, place and all.
    void aPenHoversAsTheMouseDoes_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("Fe down to Ru") << 26 << 44;
        QTest::newRow("H across the gap to He") << 1 << 2;
        QTest::newRow("Og to the lanthanides' La") << 118 << 57;
    }
    void aPenHoversAsTheMouseDoes() {
#if !QT_CONFIG(tabletevent)
        QSKIP("this Qt is built without tablet events (the Windows build here): no pen reaches it");
#endif
        QFETCH(int, from);
        QFETCH(int, to);
        QVERIFY2(Pen(), "built without Qt's private headers (qt6-base-private-dev)");
        Form01* main = ActiveMain(*session);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QWindow* window = main->windowHandle();
        const auto middleOf = [main](int n) {
            const QPushButton* cell = Cell(main, n);
            return cell->mapTo(main, cell->rect().center());
        };
        const QPoint green(1, 1); // the window's own background, where no cell is
        QList<Hovered> seen[2];
        for (const bool pen : {false, true}) {
            Pointer pointer(window, pen);
            pointer.Hover(green);
            WAIT_VERIFY(!ShownTip());
            for (const int n : {from, to}) {
                pointer.Hover(middleOf(n));
                WAIT_COMPARE(QToolTip::text(), TooltipOf(n));
                QCOMPARE(ShownTips(), 1);
                seen[pen] << Hovered{QToolTip::text(), ShownTip()->geometry()};
            }
            pointer.Hover(green);
            WAIT_VERIFY2(!ShownTip(), pen ? "the pen left the cells" : "the mouse left the cells");
        }
        QCOMPARE(seen[true].size(), seen[false].size());
        for (qsizetype step = 0; step < seen[false].size(); ++step) {
            QCOMPARE(seen[true][step].text, seen[false][step].text);
            QCOMPARE(seen[true][step].place, seen[false][step].place);
        }
    }

    // A pen's tap presses what it touches as a click does: a cell takes the focus and shows no
    // name beside it (the hover shows it), "Εύρεση" opens the exercise chosen.
    void aPenTapPressesAsAClickDoes_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("pen");
        for (const char* control : {"Command26", "Command118", "cmdEyresh"}) {
            QTest::addRow("%s by mouse", control) << QString::fromLatin1(control) << false;
            QTest::addRow("%s by pen", control) << QString::fromLatin1(control) << true;
        }
    }
    void aPenTapPressesAsAClickDoes() {
#if !QT_CONFIG(tabletevent)
        QSKIP("this Qt is built without tablet events (the Windows build here): no pen reaches it");
#endif
        QFETCH(QString, control);
        QFETCH(bool, pen);
        QVERIFY2(Pen(), "built without Qt's private headers (qt6-base-private-dev)");
        Form01* main = ActiveMain(*session);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto* button = Find<QPushButton>(main, control);
        QVERIFY(button);
        Find<QComboBox>(main, QStringLiteral("Combo1"))->setCurrentIndex(0); // the first lesson
        QSignalSpy pressed(button, &QPushButton::pressed);
        QSignalSpy clicked(button, &QPushButton::clicked);
        {
            Pointer pointer(main->windowHandle(), pen);
            pointer.Tap(button->mapTo(main, button->rect().center()));
        }
        WAIT_COMPARE(clicked.count(), 1);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(main->focusWidget(), button); // the exercise opened may have the keyboard now
        if (control == QLatin1String("cmdEyresh")) {
            WAIT_VERIFY(session->program.Find<Form1>());
        } else {
            Settle();
            QVERIFY2(!ShownTip(), "a name shows for the tap");
        }
    }

    void cleanup() {
        QToolTip::hideText();
        SessionTest::cleanup();
    }
};

QTEST_MAIN(TestTableKeys)
#include "tst_tablekeys.moc"
