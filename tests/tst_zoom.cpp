// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptionButton.h"
#include "PeriodicTable.h"
#include "PupilSession.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>

#ifdef ZARTELIO_WINDOW_SYSTEM_EVENTS
#include <qpa/qwindowsysteminterface.h>
#endif

// The program's one zoom: every window drawn again at twips × zoom, the keys and the wheel that
// change it in every window, full screen on F11, and the message boxes and tooltips that follow.
namespace {
// A control and where the layout puts it, in twips and points, written from the windows' own
// tables so that the zoom is checked against them and not against itself.
struct Expected {
    QString name;
    QRect twips;
    double points;
};

QList<Expected> MainWindowLayout() {
    QList<Expected> expected{
        {"Label1", {1920, 0, 4092, 492}, 16.2},
        {"Combo1", {1320, 600, 4572, 324}, 10.2},
        {"cmdEyresh", {2040, 1080, 2292, 372}, 12.0},
    };
    for (const ElementCell& cell : PeriodicTable::Cells)
        expected.append({QStringLiteral("Command%1").arg(cell.Number),
                         {cell.Left, cell.Top, PeriodicTable::WidthOf(cell), 612},
                         PeriodicTable::FontOf(cell)});
    for (const GridLabel& label : PeriodicTable::Labels)
        expected.append({QStringLiteral("Label%1").arg(label.Number),
                         {label.Left, label.Top, label.Width, label.Height},
                         label.FontPoints});
    return expected;
}

QList<Expected> ExerciseLayoutOf(const ExerciseWindow* window) {
    const ExerciseLayout& layout = window->Design().Layout;
    const auto box = [](const ExercisePlace& place) {
        return QRect(place.Left, place.Top, place.Width, place.Height);
    };
    QList<Expected> expected{
        {"Label1", box(layout.Label1), 12.0},    {"Label2", box(layout.Label2), 12.0},
        {"Label3", box(layout.Label3), 12.0},    {"Label4", box(layout.Label4), 12.0},
        {"Label5", box(layout.Label5), 13.8},    {"Label6", box(layout.Label6), 12.0},
        {"command1", box(layout.Buttons), 12.0},
    };
    for (int n = 2; n <= 36; ++n)
        expected.append({QStringLiteral("Command%1").arg(n), box(layout.Buttons), 12.0});
    if (window->Design().Input == AnswerInput::Typed) {
        expected.append({"Text1", box(layout.Input), 13.8});
    } else {
        expected.append({"Frame1", box(layout.Input), 12.0});
        for (int n = 1; n <= 6; ++n)
            expected.append({QStringLiteral("Option%1").arg(n),
                             box(exercise_designs::OptionPlaces[std::size_t(n - 1)]), 12.0});
    }
    return expected;
}

QList<Expected> LayoutOf(const FixedWindow* window) {
    if (qobject_cast<const Form01*>(window))
        return MainWindowLayout();
    if (qobject_cast<const Form02*>(window))
        return {{"Label1", {480, 360, 4332, 3732}, 10.8}};
    if (qobject_cast<const Form03*>(window)) {
        QList<Expected> expected;
        for (const Form03::Paragraph& paragraph : Form03::Paragraphs)
            expected.append({QStringLiteral("Label%1").arg(paragraph.Label),
                             {0, paragraph.Top, 8892, paragraph.Height},
                             12.0});
        return expected;
    }
    return ExerciseLayoutOf(qobject_cast<const ExerciseWindow*>(window));
}

// Every edge of the control within a pixel of its edge in twips × zoom.
QString OffBy(const QWidget* control, const QRect& twips, double zoom) {
    const QRect at = control->geometry();
    const double scale = zoom / 15;
    const double edges[][2] = {
        {double(at.left()), twips.left() * scale},
        {double(at.top()), twips.top() * scale},
        {double(at.left() + at.width()), (twips.left() + twips.width()) * scale},
        {double(at.top() + at.height()), (twips.top() + twips.height()) * scale},
    };
    for (const auto& [drawn, wanted] : edges)
        if (std::abs(drawn - wanted) > 1.0)
            return QStringLiteral("%1 at %2,%3 %4×%5, not twips × %6")
                .arg(control->objectName())
                .arg(at.x())
                .arg(at.y())
                .arg(at.width())
                .arg(at.height())
                .arg(zoom);
    return {};
}

// What differs from the layout at the zoom: places, fonts and the two line widths.
QStringList Misplaced(const FixedWindow* window, double zoom) {
    QStringList faults;
    for (const Expected& control : LayoutOf(window)) {
        const auto* widget = Find<QWidget>(window, control.name);
        if (!widget) {
            faults << control.name + QStringLiteral(" missing");
            continue;
        }
        if (const QString off = OffBy(widget, control.twips, zoom); !off.isEmpty())
            faults << off;
        if (!qFuzzyCompare(widget->font().pointSizeF(), control.points * zoom))
            faults
                << QStringLiteral("%1 in %2 pt").arg(control.name).arg(widget->font().pointSizeF());
    }
    if (const auto* line = Find<QFrame>(window, "Line1")) {
        // 2 px thick at 100 %, centred on its top of 1920 twips, from 3840 to 4920 twips.
        const int thickness = qRound(2 * zoom);
        const double scale = zoom / 15;
        if (line->height() != thickness || line->lineWidth() != thickness ||
            std::abs(line->x() - 3840 * scale) > 1 ||
            std::abs(line->x() + line->width() - 4920 * scale) > 1 ||
            std::abs(line->y() + thickness / 2.0 - 1920 * scale) > 1)
            faults << QStringLiteral("Line1 at %1,%2 %3×%4")
                          .arg(line->x())
                          .arg(line->y())
                          .arg(line->width())
                          .arg(line->height());
    }
    if (const auto* box = Find<QFrame>(window, "Label5"); box && box->frameShape() == QFrame::Box)
        if (box->lineWidth() != std::max(1, qRound(zoom)))
            faults << QStringLiteral("Label5 border %1 px").arg(box->lineWidth());
    return faults;
}

FixedWindow* OpenWindow(PupilSession& session, int window) {
    switch (window) {
    case -1:
        return session.Main();
    case -2:
        return session.program.Show<Form02>();
    case -3:
        return session.program.Show<Form03>();
    default:
        return session.Open(window);
    }
}

const std::pair<int, const char*> Windows[] = {
    {-1, "main window"},
    {-2, "author"},
    {-3, "help"},
    {0, "multiple-choice lesson"},
    {1, "symbol-writing lesson"},
    {2, "multiple-choice test"},
    {3, "symbol-writing test"},
};

// A gesture of the pupil's that changes the zoom, sent to whatever has the focus.
enum class Gesture {
    CtrlPlus,
    CtrlShiftPlus,
    CtrlEquals,
    KeypadPlus,
    CtrlMinus,
    KeypadMinus,
    CtrlZero,
    WheelUp,
    WheelDown,
    PlainPlus,
    PlainWheel,
};

void Send(QWidget* target, Gesture gesture) {
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF at = QPointF(target->rect().center());
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    switch (gesture) {
    case Gesture::CtrlPlus:
        return QTest::keyClick(target, Qt::Key_Plus, Qt::ControlModifier);
    case Gesture::CtrlShiftPlus:
        return QTest::keyClick(target, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    case Gesture::CtrlEquals:
        return QTest::keyClick(target, Qt::Key_Equal, Qt::ControlModifier);
    case Gesture::KeypadPlus:
        return QTest::keyClick(target, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    case Gesture::CtrlMinus:
        return QTest::keyClick(target, Qt::Key_Minus, Qt::ControlModifier);
    case Gesture::KeypadMinus:
        return QTest::keyClick(target, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    case Gesture::CtrlZero:
        return QTest::keyClick(target, Qt::Key_0, Qt::ControlModifier);
    case Gesture::WheelUp:
        return wheel(120, Qt::ControlModifier);
    case Gesture::WheelDown:
        return wheel(-120, Qt::ControlModifier);
    case Gesture::PlainPlus:
        return QTest::keyClick(target, Qt::Key_Plus, Qt::NoModifier);
    case Gesture::PlainWheel:
        return wheel(120, Qt::NoModifier);
    }
}

QWidget* FocusIn(QWidget* window) {
    QWidget* focus = window->focusWidget();
    return focus ? focus : window;
}

double PointsOf(const QFont& font) {
    return font.pointSizeF();
}

// A Wayland compositor places the windows, activates them and sizes a maximised or full-screen
// window itself; a client has no position on the screen.
bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// A restored window's size at the zoom: its layout and menu bar, no more than the screen holds
// beside the frame.
QSize RestoredSize(const FixedWindow* window) {
    const QSize wanted = window->ClientSize() + QSize(0, window->menuBar()->sizeHint().height());
    const QSize frame = window->frameGeometry().size() - window->size();
    return wanted.boundedTo(window->screen()->availableGeometry().size() - frame);
}

// The state answered and the window at the size that goes with it, as a line for a failure.
QString StateAndSize(const StateAnswers& answers, const QWidget* window, QSize wanted) {
    return QStringLiteral("%1; %2×%3, not %4×%5")
        .arg(answers.Told())
        .arg(window->width())
        .arg(window->height())
        .arg(wanted.width())
        .arg(wanted.height());
}

// The window drawn once more, and then its next update delivered: Qt's wayland plugin delivers
// that only once the compositor has shown the frame before, so by then an error the compositor
// found in the window's last frame (a size that does not match the state it configured) has
// arrived and ended the program.
[[nodiscard]] bool FrameShown(QWidget* window) {
    struct Updates : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            delivered = delivered || event->type() == QEvent::UpdateRequest;
            return false;
        }
        bool delivered = false;
    } updates;
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    QWindow* handle = window->windowHandle();
    handle->installEventFilter(&updates);
    window->repaint();
    handle->requestUpdate();
    const bool shown = QTest::qWaitFor([&] { return updates.delivered; });
    handle->removeEventFilter(&updates);
    return shown;
}

// Where a window's contents stand in a picture of the screen: where a grid of the window's own
// pixels matches best, and all but a fifth of them (the control with the focus may wear the
// program's focus ring on the screen only); a null point when nowhere.
QPoint FoundIn(const QImage& screen, const QImage& own) {
    constexpr int Grid = 16;
    QList<QPoint> samples;
    for (int i = 0; i < Grid; ++i)
        for (int j = 0; j < Grid; ++j)
            samples << QPoint(own.width() * (2 * i + 1) / (2 * Grid),
                              own.height() * (2 * j + 1) / (2 * Grid));
    qsizetype best = samples.size() / 5 + 1;
    QPoint found;
    for (int y = 0; y + own.height() <= screen.height(); ++y)
        for (int x = 0; x + own.width() <= screen.width(); ++x) {
            qsizetype off = 0;
            for (const QPoint& at : samples)
                if ((screen.pixel(x + at.x(), y + at.y()) & 0xFFFFFF) !=
                        (own.pixel(at) & 0xFFFFFF) &&
                    ++off >= best)
                    break;
            if (off < best) {
                best = off;
                found = {x, y};
            }
        }
    return found;
}

// The pointer moved to a place of the X screen that shows weston's output, and clicked there
// when asked: xdotool's input reaches the program through the compositor's seat.
bool PointerTo(QPoint at, bool click) {
    QStringList arguments{QStringLiteral("mousemove"), QStringLiteral("--sync"),
                          QString::number(at.x()), QString::number(at.y())};
    if (click)
        arguments << QStringLiteral("click") << QStringLiteral("1");
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The maximise button of Qt's own title bar (its bradient decoration) on a window of the given
// width, from the top-left corner of the window's contents: the title bar is 30 pixels high
// above them and reaches 3 pixels beyond each side; the button, 18 pixels square, stands 6
// pixels below its top, with the close box's 18 and two gaps of 5 and 8 to its right.
QPoint MaximiseButton(int width) {
    return {width + 3 - 8 - 18 - 5 - 18 / 2, -30 + 6 + 18 / 2};
}
} // namespace

class TestZoom : public SessionTest {
    Q_OBJECT
private slots:
    void cleanup() {
        Zoom::Reset();
        SessionTest::cleanup();
    }

    // Every window at every step, opened at the zoom or zoomed while open, and at the odd
    // percents a teacher's launcher may start with.
    void placesAreTwipsTimesTheZoom_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("whileOpen");
        QList<int> percents(Zoom::Steps.begin(), Zoom::Steps.end());
        percents << 101 << 133 << 287 << 399;
        for (const auto& [window, name] : Windows)
            for (int percent : percents)
                for (bool whileOpen : {false, true})
                    QTest::addRow("%s at %d %% %s", name, percent,
                                  whileOpen ? "zoomed while open" : "opened zoomed")
                        << window << percent << whileOpen;
    }
    void placesAreTwipsTimesTheZoom() {
        QFETCH(int, window);
        QFETCH(int, percent);
        QFETCH(bool, whileOpen);
        if (!whileOpen)
            Zoom::SetPercent(percent);
        FixedWindow* shown = OpenWindow(*session, window);
        QVERIFY(shown);
        if (whileOpen)
            Zoom::SetPercent(percent);
        QCOMPARE(Zoom::Percent(), percent);
        const QStringList faults = Misplaced(shown, percent / 100.0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(shown->ClientSize(),
                 QSize(qRound(shown->ClientTwips().width() * percent / 1500.0),
                       qRound(shown->ClientTwips().height() * percent / 1500.0)));
        // The chooser's list, a window of its own, shows its entries at the chooser's size.
        if (auto* combo = Find<QComboBox>(shown, "Combo1")) {
            combo->showPopup();
            QCOMPARE(combo->view()->font().pointSizeF(), 10.2 * percent / 100);
            combo->hidePopup();
        }
    }

    // Any whole percent from 100 to 400 starts the program there; outside values are brought
    // into that range.
    void startAtAnyWholePercent() {
        session.reset();
        RunDeferredDeletes();
        for (int percent = 100; percent <= 400; ++percent) {
            Zoom::SetPercent(percent);
            Program program;
            program.Start();
            Form01* main = program.Find<Form01>();
            QVERIFY(main);
            QCOMPARE(Zoom::Percent(), percent);
            const QStringList faults = Misplaced(main, percent / 100.0);
            QVERIFY2(faults.isEmpty(),
                     qPrintable(QString::number(percent) + u' ' + faults.join(u'\n')));
        }
        for (const auto& [asked, got] :
             {std::pair{99, 100}, {0, 100}, {-150, 100}, {401, 400}, {100000, 400}}) {
            Zoom::SetPercent(asked);
            QCOMPARE(Zoom::Percent(), got);
        }
        Zoom::Reset();
        session = std::make_unique<PupilSession>();
    }

    // Up and down by steps from wherever the zoom stands, also between steps, and no further
    // than 100 % and 400 %.
    void stepsUpAndDown_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("gesture");
        QTest::addColumn<int>("to");
        QTest::newRow("100 up") << 100 << int(Gesture::CtrlPlus) << 125;
        QTest::newRow("100 down stays") << 100 << int(Gesture::CtrlMinus) << 100;
        QTest::newRow("175 up") << 175 << int(Gesture::CtrlPlus) << 200;
        QTest::newRow("200 up") << 200 << int(Gesture::CtrlPlus) << 250;
        QTest::newRow("250 down") << 250 << int(Gesture::CtrlMinus) << 200;
        QTest::newRow("350 up") << 350 << int(Gesture::CtrlPlus) << 400;
        QTest::newRow("400 up stays") << 400 << int(Gesture::CtrlPlus) << 400;
        QTest::newRow("400 down") << 400 << int(Gesture::CtrlMinus) << 350;
        QTest::newRow("130 up to the next step") << 130 << int(Gesture::CtrlPlus) << 150;
        QTest::newRow("130 down to the step below") << 130 << int(Gesture::CtrlMinus) << 125;
        QTest::newRow("399 up") << 399 << int(Gesture::CtrlPlus) << 400;
        QTest::newRow("101 down") << 101 << int(Gesture::CtrlMinus) << 100;
        QTest::newRow("333 back to 100") << 333 << int(Gesture::CtrlZero) << 100;
        QTest::newRow("100 reset stays") << 100 << int(Gesture::CtrlZero) << 100;
    }
    void stepsUpAndDown() {
        QFETCH(int, from);
        QFETCH(int, gesture);
        QFETCH(int, to);
        Zoom::SetPercent(from);
        Send(FocusIn(session->Main()), Gesture(gesture));
        QCOMPARE(Zoom::Percent(), to);
    }

    // Each gesture in each window changes the one zoom, and every open window follows it.
    void gesturesInEveryWindow_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("gesture");
        QTest::addColumn<int>("to");
        const std::tuple<Gesture, const char*, int> gestures[] = {
            {Gesture::CtrlPlus, "Ctrl+plus", 200},
            {Gesture::CtrlShiftPlus, "Ctrl+Shift+plus", 200},
            {Gesture::CtrlEquals, "Ctrl+=", 200},
            {Gesture::KeypadPlus, "Ctrl+keypad plus", 200},
            {Gesture::CtrlMinus, "Ctrl+minus", 150},
            {Gesture::KeypadMinus, "Ctrl+keypad minus", 150},
            {Gesture::CtrlZero, "Ctrl+0", 100},
            {Gesture::WheelUp, "Ctrl+wheel up", 200},
            {Gesture::WheelDown, "Ctrl+wheel down", 150},
            {Gesture::PlainPlus, "plus alone", 175},
            {Gesture::PlainWheel, "wheel alone", 175},
        };
        for (const auto& [window, name] : Windows)
            for (const auto& [gesture, gestureName, to] : gestures)
                QTest::addRow("%s in the %s", gestureName, name) << window << int(gesture) << to;
    }
    void gesturesInEveryWindow() {
        QFETCH(int, window);
        QFETCH(int, gesture);
        QFETCH(int, to);
        Zoom::SetPercent(175);
        FixedWindow* shown = OpenWindow(*session, window);
        QVERIFY(shown);
        auto* help = session->program.Show<Form03>(); // another window, which must follow
        if (window != -3)
            shown->activateWindow();
        QWidget* target = FocusIn(shown);
        const QString textBefore =
            qobject_cast<QLineEdit*>(target) ? qobject_cast<QLineEdit*>(target)->text() : QString();
        Send(target, Gesture(gesture));
        QCOMPARE(Zoom::Percent(), to);
        for (const FixedWindow* open :
             {shown, static_cast<FixedWindow*>(help), static_cast<FixedWindow*>(session->Main())}) {
            const QStringList faults = Misplaced(open, to / 100.0);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
        // Without Ctrl the key is the control's own: plus is typed into the answer box.
        if (auto* edit = qobject_cast<QLineEdit*>(target);
            edit && gesture == int(Gesture::PlainPlus))
            QCOMPARE(edit->text(), textBefore + u'+');
    }

    // Ctrl+plus in an open message box zooms it and what stands under it; OK still closes it.
    void messageBoxesFollow() {
        const MessageBox::Handler scripted = MessageBox::Replace({});
        const double before = PointsOf(QApplication::font("QMessageBox"));
        ModalCloser closer;
        double during = 0, windowFont = 0;
        QSize small, large;
        closer.beforeOk = [&] {
            QWidget* box = QApplication::activeModalWidget();
            small = box->size();
            QTest::keyClick(FocusIn(box), Qt::Key_Plus, Qt::ControlModifier);
            QTest::keyClick(FocusIn(box), Qt::Key_Plus, Qt::ControlModifier);
            during = PointsOf(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font());
            windowFont = Find<QWidget>(session->Main(), "Command1")->font().pointSizeF();
            large = box->size();
        };
        MessageBox::Show(session->Main(), QStringLiteral("Διάλεξε πρώτα  κάποια κατηγορία"));
        MessageBox::Replace(scripted);
        QVERIFY(closer.Fired());
        QCOMPARE(Zoom::Percent(), 150);
        QVERIFY(before > 0);
        QCOMPARE(during, before * 1.5);
        QCOMPARE(windowFont, 12.0 * 1.5);
        QVERIFY2(large.width() > small.width() && large.height() > small.height(),
                 qPrintable(QStringLiteral("%1×%2 then %3×%4")
                                .arg(small.width())
                                .arg(small.height())
                                .arg(large.width())
                                .arg(large.height())));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // Tooltips, menus and message boxes take the desktop's fonts times the zoom, and exactly
    // the desktop's fonts again at 100 %.
    void desktopFontsFollowAndComeBack() {
        const QFont tip = QToolTip::font(), general = QApplication::font(),
                    menu = QApplication::font("QMenu");
        Zoom::SetPercent(250);
        QCOMPARE(QToolTip::font().pointSizeF(), tip.pointSizeF() * 2.5);
        QCOMPARE(QApplication::font().pointSizeF(), general.pointSizeF() * 2.5);
        QCOMPARE(QApplication::font("QMenu").pointSizeF(), menu.pointSizeF() * 2.5);
        auto* menuBar = session->Main()->menuBar();
        QCOMPARE(menuBar->font().pointSizeF(), QApplication::font("QMenuBar").pointSizeF());
        QCOMPARE(menuBar->findChild<QMenu*>(QStringLiteral("μνΒ"))->font().pointSizeF(),
                 menu.pointSizeF() * 2.5);
        Zoom::Reset();
        QCOMPARE(QToolTip::font(), tip);
        QCOMPARE(QApplication::font(), general);
        QCOMPARE(QApplication::font("QMenu"), menu);
    }

    // What listens to the zoom (a restored window taking its size with its menu bar's height)
    // reads every control's font at the new zoom already, up and down, not once the event loop
    // has come round.
    void theFontsAreZoomedWhenTheZoomIsAnnounced() {
        session->program.Show<Form03>();
        QHash<QWidget*, QFont> announced;
        const QMetaObject::Connection listening =
            connect(&Zoom::Announcer(), &Zoom::Changed, this, [&announced] {
                announced.clear();
                for (QWidget* widget : QApplication::allWidgets())
                    announced[widget] = widget->font();
            });
        const auto stopListening = qScopeGuard([&] { disconnect(listening); });
        for (int percent : {250, 100, 175, 100}) {
            Zoom::SetPercent(percent);
            QVERIFY(!announced.isEmpty());
            QCoreApplication::processEvents();
            for (auto at = announced.cbegin(); at != announced.cend(); ++at)
                QVERIFY2(
                    at.key()->font() == at.value(),
                    qPrintable(QStringLiteral("%1 %2 at %3 %: %4 pt when announced, %5 pt after")
                                   .arg(QString::fromLatin1(at.key()->metaObject()->className()),
                                        at.key()->objectName())
                                   .arg(percent)
                                   .arg(at.value().pointSizeF())
                                   .arg(at.key()->font().pointSizeF())));
            announced.clear();
        }
    }

    // Up to 400 % and back leaves every control exactly as it was: no rounding piles up.
    void aRoundTripRestoresEveryControl() {
        QList<FixedWindow*> windows{session->Main(), session->program.Show<Form02>(),
                                    session->program.Show<Form03>(), session->Open(0),
                                    session->Open(3)};
        QHash<QWidget*, std::pair<QRect, QFont>> before;
        for (FixedWindow* window : windows)
            for (QWidget* control : window->Client()->findChildren<QWidget*>())
                before[control] = {control->geometry(), control->font()};
        QVERIFY(before.size() > 200);
        for (int percent : {125, 400, 133, 300, 175, 100}) {
            Zoom::SetPercent(percent);
            QCoreApplication::processEvents();
        }
        for (auto at = before.cbegin(); at != before.cend(); ++at) {
            QCOMPARE(at.key()->geometry(), at.value().first);
            QCOMPARE(at.key()->font(), at.value().second);
        }
    }

    // A restored window takes its size times the zoom, but no more than the screen holds and
    // never off it; resizing it by hand afterwards scales nothing. A compositor leaves a restored
    // window's size to the program, and keeps it after its round trip.
    void restoredWindowsTakeTheirSizeTimesTheZoom_data() {
        QTest::addColumn<int>("percent");
        for (int percent : {125, 150, 200, 400})
            QTest::addRow("%d %%", percent) << percent;
    }
    void restoredWindowsTakeTheirSizeTimesTheZoom() {
        QFETCH(int, percent);
        FixedWindow* author = session->program.Show<Form02>();
        // Near the screen's corner, so that the larger size would reach off it; a compositor
        // places a window itself.
        author->move(author->screen()->availableGeometry().bottomRight() - QPoint(100, 100));
        Zoom::SetPercent(percent);
        QCoreApplication::processEvents();
        QVERIFY(FrameShown(author));
        QCOMPARE(author->size(), RestoredSize(author));
        // Kept on the screen: a Wayland client has no position on it to check.
        const QRect screen = author->screen()->availableGeometry();
        if (!OnWayland())
            QVERIFY2(screen.contains(author->frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 on %3×%4")
                                    .arg(author->x())
                                    .arg(author->y())
                                    .arg(screen.width())
                                    .arg(screen.height())));

        auto* label = Find<QWidget>(author, "Label1");
        const QRect place = label->geometry();
        author->resize(author->width() / 2, author->height() / 2);
        QCoreApplication::processEvents();
        QCOMPARE(label->geometry(), place);
        QCOMPARE(label->font().pointSizeF(), 10.8 * percent / 100);
    }

    // A layout zoomed beyond the screen scrolls, and Tab brings the control it reaches into
    // view. At 100 % the window is as it always was, with nothing to scroll.
    void aLayoutLargerThanTheScreenScrollsToTheFocus() {
        ExerciseWindow* lesson = session->Open(0);
        QVERIFY(!lesson->findChild<QScrollArea*>());
        Zoom::SetPercent(300);
        QCoreApplication::processEvents();
        auto* scroller = lesson->findChild<QScrollArea*>();
        QVERIFY(scroller);
        QCOMPARE(scroller->widget(), lesson->Client());
        QVERIFY(lesson->width() < lesson->ClientSize().width());
        QCOMPARE(scroller->horizontalScrollBar()->maximum(),
                 lesson->ClientSize().width() - scroller->viewport()->width());
        QCOMPARE(scroller->verticalScrollBar()->maximum(),
                 lesson->ClientSize().height() - scroller->viewport()->height());

        // Active when the window system makes it so: a compositor activates a window it maps
        // itself, a round trip later.
        lesson->activateWindow();
        WAIT_COMPARE(QApplication::activeWindow(), lesson);
        auto* check = Find<QWidget>(lesson, "command1");
        QVERIFY(!scroller->viewport()->rect().contains(
            QRect(check->mapTo(scroller->viewport(), QPoint(0, 0)), check->size())));
        Find<QWidget>(lesson, "Option1")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), check);
        QVERIFY(scroller->viewport()->rect().contains(
            QRect(check->mapTo(scroller->viewport(), QPoint(0, 0)), check->size())));
        // Scrolled, every control keeps its place in the layout.
        const QStringList faults = Misplaced(lesson, 3.0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Zoomed while maximised, the main window keeps the size the window system gave it, and
    // takes its new restored size when restored.
    void aMaximisedWindowIsRestoredAtTheZoom() {
        Form01* main = session->Main();
        // Maximised by the window system: a compositor configures the window before it shows.
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(main->isMaximized());
        const QSize maximisedSize = main->size();
        Zoom::SetPercent(125);
        QVERIFY(FrameShown(main));
        QCOMPARE(main->size(), maximisedSize);
        // Restored as the title bar's button does it: the window asks, and the widget takes
        // the state once the window system has answered.
        main->windowHandle()->setWindowStates(main->windowHandle()->windowStates() ^
                                              Qt::WindowMaximized);
        WAIT_VERIFY(!main->isMaximized());
        WAIT_COMPARE(main->size(), RestoredSize(main));
        QVERIFY(FrameShown(main));
        QCOMPARE(main->size(), main->ClientSize() + QSize(0, main->menuBar()->sizeHint().height()));
    }

    // Minimised from its title bar while maximised, after a zoom: Qt's wayland plugin tells the
    // window at once that it is normal, on its own (Qt 6.4 also asks the compositor to restore
    // it), while the compositor still holds it maximised. The window took its restored size on
    // that word, and the frame it drew at that size before the compositor's answer was read
    // ended the program (seen from random input, the minimise button hit after a zoom). Here
    // the word is delivered, and the frame drawn, before anything the compositor says; the help
    // window's next frame then shows that the compositor has read the main window's.
    void aMaximisedWindowMinimisedAfterAZoomKeepsTheCompositorsSize() {
#ifndef ZARTELIO_WINDOW_SYSTEM_EVENTS
        QFAIL("built without Qt's private headers (Debian: qt6-base-private-dev)");
#else
        Form01* main = session->Main();
        FixedWindow* help = session->program.Show<Form03>();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QVERIFY(main->isMaximized());
        const QSize maximisedSize = main->size();
        Zoom::SetPercent(125);
        QVERIFY(FrameShown(main));
        QCOMPARE(main->size(), maximisedSize);
        // As Qt's own title bar's minimise button does it.
        main->windowHandle()->setWindowState(Qt::WindowMinimized);
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::sendPostedEvents(main, QEvent::MetaCall);
        main->repaint();
        QCOMPARE(main->size(), maximisedSize);
        QVERIFY(FrameShown(help));
#endif
    }

    // Maximised from its title bar, a window whose size is fixed: Qt's own title bar on Wayland
    // offers the maximise button to every window, and the compositor then configures the window
    // at the desktop's size. A frame drawn at the fixed size in that state ended the program
    // (seen from random input on weston 10: the exercises at 100 % and 175 %, a message box).
    // Here the button is clicked on the screen, as the pupil's mouse does it: the window comes
    // back at once and ends at its fixed size, and each frame it drew on the way has reached the
    // compositor. A window manager of X11 and Qt's headless platform decide such a maximise for
    // themselves.
    void aFixedSizeWindowMaximisedFromItsTitleBarComesBack_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("percent");
        // A zoom step while the compositor holds the window maximised, before it is back.
        QTest::addColumn<bool>("zoomedMeanwhile");
        QTest::newRow("multiple-choice lesson at 100 %") << 0 << 100 << false;
        QTest::newRow("multiple-choice test at 175 %") << 2 << 175 << false;
        QTest::newRow("message box") << -1 << 100 << false;
        QTest::newRow("multiple-choice lesson, zoomed meanwhile") << 0 << 100 << true;
        // The kind of end seen in an hour on weston: a box of 356×105 in the maximised state,
        // zoom keys just before.
        QTest::newRow("message box, zoomed meanwhile") << -1 << 100 << true;
    }
    void aFixedSizeWindowMaximisedFromItsTitleBarComesBack() {
        if (!OnWayland())
            QSKIP("a compositor's configure of a fixed-size window is Wayland's");
        QFETCH(int, window);
        QFETCH(int, percent);
        QFETCH(bool, zoomedMeanwhile);
        const ZoomAt zoom(percent);
        QString fault;
        // The zoom step as the compositor's maximised state arrives, before anything else.
        struct ZoomWhenMaximised : QObject {
            bool eventFilter(QObject* watched, QEvent* event) override {
                auto* handle = static_cast<QWindow*>(watched);
                if (event->type() == QEvent::WindowStateChange && event->spontaneous() &&
                    handle->windowStates() & Qt::WindowMaximized && !zoomed) {
                    zoomed = true;
                    Zoom::In();
                }
                return false;
            }
            bool zoomed = false;
        } zoomer;
        const auto maximiseAndBack = [&fault, &zoomer, zoomedMeanwhile](QWidget* shown) {
            if (!FrameShown(shown))
                return void(fault = QStringLiteral("never shown"));
            const QSize fixed = shown->size();
            if (shown->minimumSize() != fixed || shown->maximumSize() != fixed)
                return void(fault = QStringLiteral("not of a fixed size"));
            // The window on the screen, found by its own picture.
            const QImage screen = ScreenPicture();
            if (screen.isNull())
                return void(fault = QStringLiteral("no picture of the screen from import"));
            const QPoint at =
                FoundIn(screen, shown->grab().toImage().convertToFormat(QImage::Format_RGB32));
            if (at.isNull())
                return void(fault = QStringLiteral("not found on the screen"));
            const auto parked = qScopeGuard([&screen] {
                (void)PointerTo({screen.width() - 1, screen.height() - 1}, false);
            });
            StateAnswers answers(shown);
            if (zoomedMeanwhile)
                shown->windowHandle()->installEventFilter(&zoomer);
            // The pointer onto the window, once the compositor has told the window so, and a
            // click on the maximise button of its title bar.
            if (!PointerTo(at + shown->rect().center(), false) ||
                !QTest::qWaitFor([shown] { return shown->underMouse(); }))
                return void(fault = QStringLiteral("the pointer never reached it"));
            if (!PointerTo(at + MaximiseButton(shown->width()), true))
                return void(fault = QStringLiteral("xdotool did not click"));
            // The compositor's maximised state, and a frame drawn in it, as any input or
            // blink of the caret draws one.
            if (!QTest::qWaitFor([&] { return answers.Told().contains(QLatin1String("max")); }))
                return void(fault = StateAndSize(answers, shown, fixed));
            if (!FrameShown(shown))
                return void(fault = QStringLiteral("no frame shown while maximised"));
            if (zoomedMeanwhile && !zoomer.zoomed)
                return void(fault = QStringLiteral("not zoomed while maximised"));
            // Back at its fixed size, at the zoom it has now: larger after a step in.
            const auto atItsSize = [&] {
                return shown->minimumSize() == shown->maximumSize() &&
                       shown->size() == shown->minimumSize() &&
                       (zoomedMeanwhile
                            ? shown->width() > fixed.width() && shown->height() > fixed.height()
                            : shown->size() == fixed);
            };
            const bool back = QTest::qWaitFor([&] {
                return answers.LastIs(Qt::WindowNoState) && !shown->isMaximized() && atItsSize();
            });
            if (!back)
                fault = StateAndSize(answers, shown, fixed) +
                        (shown->isMaximized() ? QStringLiteral(", maximised") : QString());
            else if (!FrameShown(shown))
                fault = QStringLiteral("no frame shown after it came back");
            else if (!atItsSize())
                fault = QStringLiteral("its size no longer fixed");
        };
        if (window >= 0) {
            FixedWindow* shown = OpenWindow(*session, window);
            QVERIFY(shown);
            maximiseAndBack(shown);
        } else {
            const MessageBox::Handler scripted = MessageBox::Replace({});
            ModalCloser closer;
            closer.beforeOk = [&] { maximiseAndBack(QApplication::activeModalWidget()); };
            MessageBox::Show(session->Main(), QStringLiteral("Διάλεξε πρώτα  κάποια κατηγορία"));
            MessageBox::Replace(scripted);
            QVERIFY(closer.Fired());
        }
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // F11 in the main window: full screen, with the layout at the largest zoom at which all of
    // it fits the screen; F11 again brings back the window and the zoom as they were. The other
    // windows follow the one zoom. In any other window F11 does nothing. A compositor answers
    // each state a round trip later and sizes a maximised or full-screen window itself: each
    // step waits for its answer, takes the size given, and the window outlives the frame drawn
    // at it. Twice, with zoom steps between, as a pupil goes in and out.
    void fullScreenRoundTrip_data() {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("twice");
        QTest::newRow("maximised at 100 %") << 100 << true << false;
        QTest::newRow("restored at 100 %") << 100 << false << false;
        QTest::newRow("maximised at 250 %") << 250 << true << false;
        // From the largest zoom: the menu bar at 400 % is far taller than at the fit.
        QTest::newRow("maximised at 400 %") << 400 << true << false;
        QTest::newRow("maximised at 100 %, twice, zoomed between") << 100 << true << true;
        QTest::newRow("restored at 150 %, twice, zoomed between") << 150 << false << true;
    }
    void fullScreenRoundTrip() {
        QFETCH(int, percent);
        QFETCH(bool, maximised);
        QFETCH(bool, twice);
        Form01* main = session->Main();
        FixedWindow* help = session->program.Show<Form03>();
        // Maximised by the window system: a compositor configures the window before it shows.
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(main->isMaximized());
        const QSize maximisedSize = main->size();
        StateAnswers answers(main);
        if (!maximised) {
            main->showNormal();
            WAIT_VERIFY2(answers.LastIs(Qt::WindowNoState) && main->size() == RestoredSize(main),
                         qPrintable(StateAndSize(answers, main, RestoredSize(main))));
        }
        Zoom::SetPercent(percent);
        QVERIFY(FrameShown(main));
        const QSize back = maximised ? maximisedSize : RestoredSize(main);
        QCOMPARE(main->size(), back);
        main->activateWindow();

        for (int round = twice ? 2 : 1; round > 0; --round) {
            answers.Forget();
            QTest::keyClick(FocusIn(main), Qt::Key_F11);
            QVERIFY(main->isFullScreen());
            const QSize room = main->screen()->geometry().size();
            WAIT_VERIFY2(answers.LastIs(Qt::WindowFullScreen) && main->size() == room,
                         qPrintable(StateAndSize(answers, main, room)));
            QVERIFY(FrameShown(main));
            QCOMPARE(main->size(), room);
            const int menu = main->menuBar()->sizeHint().height();
            const QSize layout = main->ClientSize();
            QVERIFY2(layout.width() <= room.width() && layout.height() + menu <= room.height(),
                     qPrintable(QStringLiteral("%1×%2 and a %3 px menu bar on %4×%5")
                                    .arg(layout.width())
                                    .arg(layout.height())
                                    .arg(menu)
                                    .arg(room.width())
                                    .arg(room.height())));
            // The largest, whatever the zoom before: one way it fills the screen to the pixel.
            QVERIFY2(layout.width() >= room.width() - 1 ||
                         layout.height() + menu >= room.height() - 1,
                     qPrintable(QStringLiteral("%1×%2 and a %3 px menu bar at %4 % on %5×%6")
                                    .arg(layout.width())
                                    .arg(layout.height())
                                    .arg(menu)
                                    .arg(Zoom::Factor() * 100)
                                    .arg(room.width())
                                    .arg(room.height())));
            const double fit = Zoom::Factor();
            QVERIFY(fit > 1);
            for (const FixedWindow* window : {static_cast<FixedWindow*>(main), help}) {
                const QStringList faults = Misplaced(window, fit);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            }
            if (twice) {
                // A step further in full screen: the layout scrolls inside the screen's size.
                QTest::keyClick(FocusIn(main), Qt::Key_Plus, Qt::ControlModifier);
                QVERIFY(Zoom::Factor() > fit);
                QVERIFY(FrameShown(main));
                QVERIFY(main->isFullScreen());
                QCOMPARE(main->size(), room);
                const QStringList faults = Misplaced(main, Zoom::Factor());
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            }

            answers.Forget();
            QTest::keyClick(FocusIn(main), Qt::Key_F11);
            QVERIFY(!main->isFullScreen());
            // Maximised again at the size the window system gave, or restored at its own.
            WAIT_VERIFY2(answers.LastIs(maximised ? Qt::WindowMaximized : Qt::WindowNoState) &&
                             main->size() == back,
                         qPrintable(StateAndSize(answers, main, back)));
            QVERIFY(FrameShown(main));
            QVERIFY(!main->isFullScreen());
            QCOMPARE(main->isMaximized(), maximised);
            QCOMPARE(main->size(), back);
            QCOMPARE(Zoom::Percent(), percent);
            const QStringList faults = Misplaced(main, percent / 100.0);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
            if (!twice)
                continue;
            // A step up and down: maximised, the window keeps the size given; restored, it
            // takes its own at each step.
            for (Gesture step : {Gesture::CtrlPlus, Gesture::CtrlMinus}) {
                Send(FocusIn(main), step);
                QVERIFY(FrameShown(main));
                QCOMPARE(main->size(), maximised ? maximisedSize : RestoredSize(main));
                const QStringList stepFaults = Misplaced(main, Zoom::Factor());
                QVERIFY2(stepFaults.isEmpty(), qPrintable(stepFaults.join(u'\n')));
            }
            QCOMPARE(Zoom::Percent(), percent);
        }

        ExerciseWindow* lesson = session->Open(0);
        lesson->activateWindow();
        QTest::keyClick(FocusIn(lesson), Qt::Key_F11);
        QVERIFY(!lesson->isFullScreen());
        QVERIFY(!main->isFullScreen());
        QCOMPARE(Zoom::Percent(), percent);
    }

    // "87 Fr" is too wide for its cell and wraps to "87" above "Fr" at every zoom; every other
    // caption of the program stays on one line. Screen readers still hear "87 Fr".
    void onlyCaptionsThatDoNotFitWrap_data() {
        QTest::addColumn<int>("percent");
        for (int percent : Zoom::Steps)
            QTest::addRow("%d %%", percent) << percent;
    }
    void onlyCaptionsThatDoNotFitWrap() {
        QFETCH(int, percent);
        Zoom::SetPercent(percent);
        QList<FixedWindow*> windows{session->Main(), session->Open(0), session->Open(1),
                                    session->Open(2), session->Open(3)};
        QStringList wrapping;
        for (FixedWindow* window : windows) {
            for (auto* pushButton : window->Client()->findChildren<QPushButton*>()) {
                auto* button = dynamic_cast<CaptionButton*>(pushButton);
                QVERIFY2(button, qPrintable(pushButton->objectName()));
                // Every caption the button shows at some moment.
                const QString shown = button->text();
                QStringList captions{shown};
                if (button->objectName() == QLatin1String("Command36"))
                    captions << QStringLiteral("Τέλος") << QStringLiteral("Έναρξη");
                for (const QString& caption : captions) {
                    button->setText(caption);
                    if (button->Wraps())
                        wrapping << button->objectName() + u' ' + caption;
                }
                button->setText(shown);
            }
        }
        QCOMPARE(wrapping, QStringList{QStringLiteral("Command87 87 Fr")});

        auto* fr = dynamic_cast<CaptionButton*>(Find<QPushButton>(session->Main(), "Command87"));
        QVERIFY(fr);
        QCOMPARE(fr->text(), QStringLiteral("87 Fr"));
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(fr);
        QVERIFY(reader);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("87 Fr"));
        QCOMPARE(reader->rect().size(), fr->size());

        // Drawn, the caption stands in two lines, each clear of the cell's sides.
        const auto inkRows = [](QWidget* button) {
            const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QColor text = button->palette().color(QPalette::ButtonText);
            const QColor face = button->palette().color(QPalette::Button);
            const auto inked = [&](QRgb pixel) {
                const QColor colour(pixel);
                const auto distance = [&](const QColor& other) {
                    return std::abs(colour.red() - other.red()) +
                           std::abs(colour.green() - other.green()) +
                           std::abs(colour.blue() - other.blue());
                };
                return distance(text) < distance(face) / 2;
            };
            // Away from the bevel: a few pixels in from each side.
            const int margin = std::max(3, int(4 * image.devicePixelRatio()));
            QList<int> rows;
            int leftmost = image.width(), rightmost = -1;
            for (int y = margin; y < image.height() - margin; ++y) {
                bool any = false;
                for (int x = 0; x < image.width(); ++x) {
                    if (inked(image.pixel(x, y)) && x >= margin && x < image.width() - margin) {
                        any = true;
                        leftmost = std::min(leftmost, x);
                        rightmost = std::max(rightmost, x);
                    }
                }
                if (any)
                    rows << y;
            }
            int lines = 0;
            for (qsizetype i = 0; i < rows.size(); ++i)
                lines += i == 0 || rows[i] != rows[i - 1] + 1;
            return std::tuple{lines, leftmost, rightmost, image.width()};
        };
        const auto [frLines, frLeft, frRight, frWidth] = inkRows(fr);
        QCOMPARE(frLines, 2);
        QVERIFY2(
            frLeft > 0 && frRight < frWidth - 1,
            qPrintable(QStringLiteral("ink %1..%2 of %3").arg(frLeft).arg(frRight).arg(frWidth)));
        const auto [raLines, raLeft, raRight, raWidth] =
            inkRows(Find<QWidget>(session->Main(), "Command88"));
        QCOMPARE(raLines, 1);
        Q_UNUSED(raLeft);
        Q_UNUSED(raRight);
        Q_UNUSED(raWidth);
    }
};

QTEST_MAIN(TestZoom)
#include "tst_zoom.moc"
