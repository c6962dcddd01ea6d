// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaretBlink.h"
#include "PupilSession.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QWindow>
#include <memory>
#include <optional>

// The caret rests, shown, after a stretch without input and blinks again at the desktop's rate
// with the next one; a desktop that does not blink is never made to. The stretch is shortened
// through the seam, and the desktop is played by setting Qt's flash time, as a desktop's own
// settings do through Qt.
namespace {
constexpr int Interval = 300; // ms without input before the caret rests, in these tests

void DesktopSets(int flashTime) {
    QApplication::setCursorFlashTime(flashTime);
}

#if QT_CONFIG(tabletevent)
const QPointingDevice* Stylus() {
    static const QPointingDevice device(
        QStringLiteral("stylus"), 4711, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
    return &device;
}
#endif

const QPointingDevice* Touchpad() {
    static const QPointingDevice device(
        QStringLiteral("touchpad"), 4712, QInputDevice::DeviceType::TouchPad,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 5, 0);
    return &device;
}

// The pupil's hands stay off the machine in these tests: input the window system sends on its
// own would wake the caret whenever it came (Wine hands the program its activation, which counts
// as the pupil coming back, late on a busy machine, in the middle of a row). While one lives,
// only the test's own input, also what it sends through the window system, reaches the program.
class HandsOff {
public:
    HandsOff() { keeping = true; }
    ~HandsOff() { keeping = false; }
    HandsOff(const HandsOff&) = delete;
    HandsOff& operator=(const HandsOff&) = delete;

    // The test's own input, for as long as it lives.
    class TestInput {
    public:
        TestInput() { ++active; }
        ~TestInput() { --active; }
        TestInput(const TestInput&) = delete;
        TestInput& operator=(const TestInput&) = delete;
    };

    static bool Keeps(const QEvent* event) {
        return keeping && active == 0 && event->spontaneous() &&
               (event->isInputEvent() || event->type() == QEvent::InputMethod ||
                event->type() == QEvent::ApplicationStateChange);
    }

private:
    static inline bool keeping = false;
    static inline int active = 0;
};

// Keeps it before any event filter sees it: an application's filters are asked newest first,
// and the caret's moves itself to the front whenever Qt gives the application a new child.
class HandsOffApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        return HandsOff::Keeps(event) || QApplication::notify(receiver, event);
    }
};

// One event of the named kind for the widget, as the window system would deliver it.
void Deliver(QWidget* widget, const QString& kind) {
    const HandsOff::TestInput own;
    const QPointF at(5, 5);
    const QPointF global = widget->mapToGlobal(at.toPoint());
    const auto send = [widget](QEvent&& event) { QCoreApplication::sendEvent(widget, &event); };
    if (kind == u"key press")
        send(QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
    else if (kind == u"key release")
        send(QKeyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier));
    else if (kind == u"Ctrl+0, which the zoom keeps")
        send(QKeyEvent(QEvent::KeyPress, Qt::Key_0, Qt::ControlModifier, QStringLiteral("0")));
    else if (kind == u"mouse press")
        send(QMouseEvent(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier));
    else if (kind == u"mouse release")
        send(QMouseEvent(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier));
    else if (kind == u"mouse move")
        send(QMouseEvent(QEvent::MouseMove, at, at, global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier));
    else if (kind == u"wheel")
        send(QWheelEvent(at, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false));
    else if (kind == u"touch") {
        QTest::touchEvent(widget, TouchScreen()).press(0, at.toPoint(), widget);
        QTest::touchEvent(widget, TouchScreen()).release(0, at.toPoint(), widget);
    }
#if QT_CONFIG(tabletevent)
    else if (kind == u"tablet press")
        send(QTabletEvent(QEvent::TabletPress, Stylus(), at, global, 0.5, 0, 0, 0, 0, 0,
                          Qt::NoModifier, Qt::LeftButton, Qt::LeftButton));
    else if (kind == u"tablet move")
        send(QTabletEvent(QEvent::TabletMove, Stylus(), at, global, 0.5, 0, 0, 0, 0, 0,
                          Qt::NoModifier, Qt::NoButton, Qt::NoButton));
#endif
    else if (kind == u"on-screen keyboard text") {
        QInputMethodEvent text;
        text.setCommitString(QStringLiteral("H"));
        send(std::move(text));
    } else if (kind == u"touchpad pinch")
        send(QNativeGestureEvent(Qt::ZoomNativeGesture, Touchpad(), 2, at, at, global, 0.1,
                                 QPointF()));
    else if (kind == u"program activated" || kind == u"program deactivated") {
        QApplicationStateChangeEvent change(kind == u"program activated" ? Qt::ApplicationActive
                                                                         : Qt::ApplicationInactive);
        QCoreApplication::sendEvent(qApp, &change);
    } else if (kind == u"pointer enters")
        send(QEnterEvent(at, at, global));
    else if (kind == u"pointer leaves")
        send(QEvent(QEvent::Leave));
    else if (kind == u"repaint")
        widget->repaint();
    else if (kind == u"title changes")
        widget->window()->setWindowTitle(widget->window()->windowTitle() + u'.');
    else
        QFAIL(qPrintable(QStringLiteral("no such input: ") + kind));
}

// What the blinking costs a line edit over a stretch of event loop: the timer events of the
// objects it is made of (its text control runs the blink timer) and its own paints.
struct BlinkCost {
    int timerEvents = 0;
    int paints = 0;
};

class CostWatch : public QObject {
public:
    explicit CostWatch(QLineEdit* watched)
        : edit(watched) {
        edit->installEventFilter(this);
        for (QObject* part : edit->children())
            part->installEventFilter(this);
    }

    BlinkCost Over(int milliseconds) {
        cost = {};
        QTest::qWait(milliseconds);
        return cost;
    }
    // Keeps the caret awake with a key release to the window at each look until the line edit
    // has blinked at least that often, however slowly the machine runs; what it cost meanwhile.
    BlinkCost Blinks(int times) {
        cost = {};
        (void)QTest::qWaitFor([&] {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
            QApplication::sendEvent(edit->window(),
                                    &release); // not to the edit: its blink would restart
            return cost.timerEvents >= times && cost.paints >= times;
        });
        return cost;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer && watched != edit)
            ++cost.timerEvents;
        else if (event->type() == QEvent::Paint && watched == edit)
            ++cost.paints;
        return false;
    }

private:
    QLineEdit* edit;
    BlinkCost cost;
};

// The caret's place in the line edit as drawn now.
QImage CaretArea(QLineEdit* edit) {
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    return edit->grab(caret.adjusted(-2, -1, 2, 1)).toImage();
}

int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

// Watches the caret blink for a while: its place drawn shown and drawn hidden.
struct Blinking {
    QImage shown, hidden;
};

Blinking WatchBlinking(QLineEdit* edit, int milliseconds) {
    QList<QImage> seen;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        const QImage now = CaretArea(edit);
        if (!seen.contains(now))
            seen.append(now);
        QTest::qWait(7);
    }
    if (seen.size() != 2)
        return {};
    const bool firstShown = DarkPixels(seen[0]) > DarkPixels(seen[1]);
    return {seen[firstShown ? 0 : 1], seen[firstShown ? 1 : 0]};
}
} // namespace

class TestCaret : public SessionTest {
    Q_OBJECT
private slots:
    void initTestCase() {
        DesktopSets(-1);
        platformFlashTime = QApplication::cursorFlashTime();
        QVERIFY(platformFlashTime > 0); // the rows below expect a platform that blinks
    }
    void init() {
        SessionTest::init();
        QVERIFY(session->Main());
        handsOff.emplace();
        CaretBlink::SetIdleInterval(Interval);
    }
    void cleanup() {
        handsOff.reset();
        scratch.reset();
        CaretBlink::SetIdleInterval(CaretBlink::DefaultIdleMilliseconds);
        DesktopSets(-1);                                         // the platform's own value again
        Deliver(session->Main(), QStringLiteral("key release")); // no rest carried over
        SessionTest::cleanup();
    }

    // After the stretch without input the caret rests, and not before; the next input brings
    // the desktop's value back exactly. A desktop that does not blink is left alone throughout.
    void restsAfterTheStretchAndComesBackExactly_data() {
        QTest::addColumn<int>("desktop");
        QTest::newRow("Qt's default rate") << 1000;
        QTest::newRow("a desktop's slower rate") << 1200;
        QTest::newRow("a desktop's faster rate") << 800;
        QTest::newRow("an odd rate") << 531;
        QTest::newRow("the platform's own value") << -1;
        QTest::newRow("a desktop that does not blink") << 0;
    }
    void restsAfterTheStretchAndComesBackExactly() {
        QFETCH(int, desktop);
        DesktopSets(desktop);
        const int expected = QApplication::cursorFlashTime(); // -1: what the platform says
        QSignalSpy changes(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged);
        QElapsedTimer sinceInput;
        sinceInput.start();
        Deliver(Scratch(), QStringLiteral("key press"));
        QVERIFY(!CaretBlink::IsResting());
        QCOMPARE(CaretBlink::DesktopFlashTime(), expected);
        if (expected > 0) {
            WAIT_VERIFY(CaretBlink::IsResting());
            QVERIFY2(sinceInput.elapsed() >= Interval,
                     qPrintable(QString::number(sinceInput.elapsed())));
            QCOMPARE(QApplication::cursorFlashTime(), 0);
            QCOMPARE(changes.count(), 1);
        } else {
            QTest::qWait(3 * Interval);
            QVERIFY(!CaretBlink::IsResting());
            QCOMPARE(QApplication::cursorFlashTime(), expected);
            QCOMPARE(changes.count(), 0); // never turned on, not even for a moment
        }
        Deliver(Scratch(), QStringLiteral("mouse move"));
        QVERIFY(!CaretBlink::IsResting());
        QCOMPARE(QApplication::cursorFlashTime(), expected);
        QCOMPARE(changes.count(), expected > 0 ? 2 : 0);
        // And again: each stretch without input ends in a rest.
        if (expected > 0) {
            WAIT_VERIFY(CaretBlink::IsResting());
            Deliver(Scratch(), QStringLiteral("key release"));
            QCOMPARE(QApplication::cursorFlashTime(), expected);
        }
    }

    // Every kind of input lets a resting caret blink again, also a key another filter of the
    // program keeps for itself; what the window system does on its own does not.
    void inputWakesTheCaret_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("wakes");
        for (const char* kind : {"key press", "key release", "Ctrl+0, which the zoom keeps",
                                 "mouse press", "mouse release", "mouse move", "wheel", "touch",
                                 "on-screen keyboard text", "touchpad pinch", "program activated"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << true;
#if QT_CONFIG(tabletevent)
        // A Qt built without tablet events (the Windows one: Debian's source lacks the wintab
        // header) never delivers a pen's.
        for (const char* kind : {"tablet press", "tablet move"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << true;
#endif
        for (const char* kind : {"program deactivated", "pointer enters", "pointer leaves",
                                 "repaint", "title changes"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << false;
    }
    void inputWakesTheCaret() {
        QFETCH(QString, kind);
        QFETCH(bool, wakes);
        DesktopSets(800);
        Deliver(Scratch(), QStringLiteral("key press"));
        WAIT_VERIFY(CaretBlink::IsResting());
        QCOMPARE(QApplication::cursorFlashTime(), 0);
        Deliver(Scratch(), kind);
        QCOMPARE(CaretBlink::IsResting(), !wakes);
        QCOMPARE(QApplication::cursorFlashTime(), wakes ? 800 : 0);
    }

    // While input keeps coming, at less than the stretch apart, the caret never rests.
    void keepsBlinkingWhileThePupilWorks_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("typing") << QStringLiteral("key release");
        QTest::newRow("moving the mouse") << QStringLiteral("mouse move");
    }
    void keepsBlinkingWhileThePupilWorks() {
        QFETCH(QString, kind);
        DesktopSets(800);
        QSignalSpy changes(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged);
        for (int step = 0; step < 9; ++step) { // three stretches long
            Deliver(Scratch(), kind);
            QTest::qWait(Interval / 3);
            QVERIFY(!CaretBlink::IsResting());
        }
        QCOMPARE(changes.count(), 0);
        QCOMPARE(QApplication::cursorFlashTime(), 800);
        WAIT_VERIFY(CaretBlink::IsResting()); // and once it stops, the caret rests
    }

    // A desktop that changes its rate while the caret rests is obeyed from the next input on;
    // until then the caret keeps resting.
    void desktopChangeWhileResting_data() {
        QTest::addColumn<int>("changedTo"); // -1: back to the platform's own value
        QTest::newRow("another rate") << 650;
        QTest::newRow("the platform's own value again") << -1;
    }
    void desktopChangeWhileResting() {
        QFETCH(int, changedTo);
        const int expected = changedTo < 0 ? platformFlashTime : changedTo;
        DesktopSets(1200);
        Deliver(Scratch(), QStringLiteral("key press"));
        WAIT_VERIFY(CaretBlink::IsResting());
        DesktopSets(changedTo);
        QVERIFY(CaretBlink::IsResting());
        QCOMPARE(QApplication::cursorFlashTime(), 0);
        QCOMPARE(CaretBlink::DesktopFlashTime(), expected);
        QTest::qWait(2 * Interval);
        QCOMPARE(QApplication::cursorFlashTime(), 0);
        Deliver(Scratch(), QStringLiteral("key release"));
        QVERIFY(!CaretBlink::IsResting());
        QCOMPARE(QApplication::cursorFlashTime(), expected);
    }

    // The focused line edits of the program really stop: no timer event, no paint, the caret
    // shown; the next key sets them blinking again, the focus never moved.
    void focusedLineEditStopsBlinking_data() {
        QTest::addColumn<int>("kind"); // -1: the main window
        QTest::newRow("the main window's chooser") << -1;
        QTest::newRow("the symbol lesson's answer box") << 1;
        QTest::newRow("the symbol test's answer box") << 3;
    }
    void focusedLineEditStopsBlinking() {
        QFETCH(int, kind);
        DesktopSets(100); // fast, so that a short stretch holds many blinks
        QWidget* window = session->Main();
        QLineEdit* edit = Find<QComboBox>(window, QStringLiteral("Combo1"))->lineEdit();
        if (kind >= 0) {
            const HandsOff::TestInput own; // the pupil's choice in the menu
            window = session->Open(kind);
            QVERIFY(window);
            edit = Find<QLineEdit>(window, QStringLiteral("Text1"));
        }
        QVERIFY(edit);
        window->activateWindow();
        edit->setFocus();
        WAIT_VERIFY(edit->hasFocus());
        CostWatch watch(edit);

        const BlinkCost blinking = watch.Blinks(2);
        QVERIFY2(blinking.timerEvents >= 2, qPrintable(QString::number(blinking.timerEvents)));
        QVERIFY2(blinking.paints >= 2, qPrintable(QString::number(blinking.paints)));
        const Blinking looks = WatchBlinking(edit, 250);
        QVERIFY2(!looks.shown.isNull(), "the caret's place was not seen in two looks");

        WAIT_VERIFY(CaretBlink::IsResting());
        QCoreApplication::processEvents(); // the caret painted steady, once, as it comes to rest
        const BlinkCost resting = watch.Over(500); // five blinks at the desktop's rate
        QCOMPARE(resting.timerEvents, 0);
        QCOMPARE(resting.paints, 0);
        QVERIFY(edit->hasFocus());
        QVERIFY(CaretArea(edit) == looks.shown);

        QWindow* handle = window->windowHandle();
        {
            const HandsOff::TestInput own;
            QTest::keyClick(handle, Qt::Key_Shift);
        }
        QVERIFY(!CaretBlink::IsResting());
        const BlinkCost again = watch.Blinks(2);
        QVERIFY2(again.timerEvents >= 2, qPrintable(QString::number(again.timerEvents)));
        QVERIFY(edit->hasFocus());
    }

private:
    // A plain window of the test's own for the input: the filter is the application's, and
    // nothing here reacts to a click. Shown only where used, as on a compositor it takes the
    // activation from the program's window.
    QWidget* Scratch() {
        if (!scratch) {
            scratch = std::make_unique<QWidget>();
            scratch->setObjectName(QStringLiteral("Scratch"));
            scratch->resize(120, 60);
            scratch->show();
            if (!QTest::qWaitForWindowExposed(scratch.get()))
                qWarning("the test's own window was not exposed");
        }
        return scratch.get();
    }

    std::optional<HandsOff> handsOff;
    std::unique_ptr<QWidget> scratch;
    int platformFlashTime = 0;
};

int main(int argc, char* argv[]) {
    HandsOffApplication application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN
    TestCaret test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_caret.moc"
