// SPDX-License-Identifier: GPL-3.0-or-later
#include "PupilSession.h"
#include "QuestionBank.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// A pupil without a mouse: every step is a key pressed on whatever has the keyboard focus, and
// every Tab is checked against the order the pupil expects, so a step that would need the mouse
// or a focus that lands out of reach stops the test.
namespace {
QString ButtonName(int n) {
    return n == 1 ? QStringLiteral("command1") : QStringLiteral("Command%1").arg(n);
}

QStringList Buttons(int from, int to) {
    QStringList names;
    const int step = from <= to ? 1 : -1;
    for (int n = from; n != to + step; n += step)
        names << ButtonName(n);
    return names;
}

QString OptionName(int n) {
    return QStringLiteral("Option%1").arg(n);
}

// The focus order of each exercise window, written out as the pupil meets it.
QStringList FocusOrderOf(int kind) {
    switch (kind) {
    case 0:
    case 2:
        return QStringList{OptionName(1), OptionName(2), OptionName(3), OptionName(4)} +
               Buttons(1, 4) + QStringList{OptionName(5)} + Buttons(5, 32) +
               QStringList{OptionName(6)} + Buttons(33, 36);
    case 1:
        return Buttons(35, 1) + QStringList{"Text1", "Command36"};
    default:
        return QStringList{"Command36", "Text1"} + Buttons(1, 35);
    }
}

QString FocusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<no focus>");
}

// Keys go to whatever has the focus, as they do on a desktop.
class Keyboard {
public:
    Keyboard(const QWidget* window_, QStringList order_)
        : window(window_)
        , order(std::move(order_)) {}

    QString Press(int key) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return QStringLiteral("no control has the keyboard focus");
        QTest::keyClick(focus, Qt::Key(key));
        Note();
        return {};
    }

    QString Typed(const QString& text) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return QStringLiteral("no control has the keyboard focus");
        Type(focus, text);
        return {};
    }

    // Tabs until `target` has the focus; each Tab must land on the next control of the order
    // that is not hidden. The six options are one group and so one stop, where the focus last
    // was among them; the arrow keys move within the group.
    QString TabTo(const QString& target) {
        Note();
        for (qsizetype steps = 0; FocusName() != target; ++steps) {
            const qsizetype at = order.indexOf(FocusName());
            if (at < 0 || steps > order.size())
                return QStringLiteral("Tab towards %1 stuck at %2").arg(target, FocusName());
            QString expected;
            for (qsizetype i = 1; i <= order.size() && expected.isEmpty(); ++i) {
                const QString& next = order[(at + i) % order.size()];
                if (!Find<QWidget>(window, next)->isHidden() &&
                    (!next.startsWith(QLatin1String("Option")) || next == optionStop))
                    expected = next;
            }
            Press(Qt::Key_Tab);
            if (FocusName() != expected)
                return QStringLiteral("Tab from %1 went to %2, not %3")
                    .arg(order[at], FocusName(), expected);
        }
        return {};
    }

    // Tabs into the option group, then walks it with the arrow keys to option n and ticks it.
    QString Tick(int n) {
        if (QString fault = TabTo(optionStop); !fault.isEmpty())
            return fault;
        while (FocusName() != OptionName(n)) {
            const int at = FocusName().mid(6).toInt();
            const QString expected = OptionName(at < n ? at + 1 : at - 1);
            Press(at < n ? Qt::Key_Down : Qt::Key_Up);
            if (FocusName() != expected)
                return QStringLiteral("arrow from Option%1 went to %2, not %3")
                    .arg(at)
                    .arg(FocusName(), expected);
        }
        Press(Qt::Key_Space);
        if (!Find<QRadioButton>(window, OptionName(n))->isChecked())
            return QStringLiteral("Space left %1 unticked").arg(OptionName(n));
        return {};
    }

private:
    void Note() {
        if (FocusName().startsWith(QLatin1String("Option")))
            optionStop = FocusName();
    }

    const QWidget* window;
    QStringList order;
    QString optionStop = OptionName(1);
};

// Answers every real message box with Return on whatever has the focus in it, and notes its
// text. A box that no key reaches is noted as such and closed, so that the test goes on.
class ReturnToMessages {
public:
    ReturnToMessages() {
        previous = MessageBox::Replace({});
        QObject::connect(&poll, &QTimer::timeout, [this] { Answer(); });
        poll.start(0);
    }
    ~ReturnToMessages() { MessageBox::Replace(previous); }
    QStringList texts;
    QStringList faults;

private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != box) {
            // The box takes the focus once the window system has activated it, a few turns of
            // the event loop later (a compositor's round trip on Wayland).
            if (!waiting.isValid())
                waiting.start();
            if (waiting.hasExpired(5000)) {
                faults << QStringLiteral("no key reaches the box \"%1\"").arg(box->text());
                box->done(QMessageBox::Ok);
                waiting.invalidate();
            }
            return;
        }
        waiting.invalidate();
        texts << box->text();
        QTest::keyClick(focus, Qt::Key_Return);
    }
    QTimer poll;
    QElapsedTimer waiting;
    MessageBox::Handler previous;
};

// With no window manager the window under a closed box stays inactive; a desktop activates it.
// A Wayland compositor does so itself, and a client cannot ask it to.
[[nodiscard]] bool WindowManagerActivates(QWidget* window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

#define KEYS(step)                                                                                 \
    do {                                                                                           \
        const QString fault = (step);                                                              \
        QVERIFY2(fault.isEmpty(), qPrintable(fault));                                              \
    } while (false)
} // namespace

class TestKeyboard : public SessionTest {
    Q_OBJECT
private slots:
    void everyExerciseCanBeFinishedByKeyboard_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("firstFocus");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("zoom");
        // Also zoomed for a projector or a pupil with low vision: the keys and the focus order
        // stay as they are.
        for (int zoom : {100, 200}) {
            QTest::addRow("multiple-choice lesson at %d %%", zoom)
                << 0 << "Option1" << QStringList{} << "97" << zoom;
            QTest::addRow("symbol-writing lesson at %d %%", zoom)
                << 1 << "command1" << QStringList{said::Notice} << "97" << zoom;
            QTest::addRow("multiple-choice test at %d %%", zoom)
                << 2 << "Option1" << QStringList{} << "93" << zoom;
            QTest::addRow("symbol-writing test at %d %%", zoom)
                << 3 << "Command36" << QStringList{said::Notice} << "93" << zoom;
        }
    }
    void everyExerciseCanBeFinishedByKeyboard() {
        QFETCH(int, kind);
        QFETCH(QString, firstFocus);
        QFETCH(QStringList, notices);
        QFETCH(QString, percent);
        QFETCH(int, zoom);
        const ZoomAt zoomed(zoom);
        const bool lesson = kind == 0 || kind == 1;
        const bool typed = kind == 1 || kind == 3;
        ReturnToMessages messages;

        // The main window opens with the focus in the chooser.
        // A real window system activates it a few turns of the event loop later.
        Form01* main = session->Main();
        WAIT_COMPARE(QApplication::activeWindow(), main);
        Keyboard keys(main, {"Combo1", "cmdEyresh"});
        QCOMPARE(FocusName(), QStringLiteral("Combo1"));
        for (int i = 0; i <= kind; ++i)
            KEYS(keys.Press(Qt::Key_Down));
        QCOMPARE(Find<QComboBox>(main, "Combo1")->currentIndex(), kind);
        KEYS(keys.TabTo("cmdEyresh"));
        KEYS(keys.Press(Qt::Key_Space));

        const QPointer<ExerciseWindow> window = Exercise(kind);
        QVERIFY(window);
        if (kind == 3) // the notice came over the new window
            QVERIFY(WindowManagerActivates(window));
        WAIT_COMPARE(QApplication::activeWindow(), window.data()); // the window system's turn
        QCOMPARE(messages.faults, QStringList{});
        QCOMPARE(messages.texts, notices);
        QCOMPARE(FocusName(), firstFocus);
        // Drawn at the zoom: every window's push buttons are 2532 twips wide.
        QCOMPARE(Find<QWidget>(window, "Command36")->width(), qRound(2532 * zoom / 1500.0));
        keys = Keyboard(window, FocusOrderOf(kind));

        if (!lesson) {
            session->randomValues = {Draws(7)};
            for (int k = 1; k < 15; ++k)
                session->randomValues.push_back(Draws(1 + (k * 11) % 35));
            KEYS(keys.TabTo("Command36"));
            QCOMPARE(Find<QPushButton>(window, "Command36")->text(), QStringLiteral("Έναρξη"));
            KEYS(keys.Press(Qt::Key_Space));
            if (typed) // the start button hid itself and passed the focus on to the box
                QCOMPARE(FocusName(), QStringLiteral("Text1"));
        }

        const int questions = lesson ? QuestionBank::Count : 15;
        for (int asked = 1; asked <= questions; ++asked) {
            const int k = PupilSession::QuestionOnScreen(window);
            QVERIFY2(k > 0, qPrintable(QStringLiteral("no question on screen at %1").arg(asked)));
            // One wrong answer first, at the first question, then the right one.
            for (const bool right : asked == 1 ? QList<bool>{false, true} : QList<bool>{true}) {
                if (typed) {
                    KEYS(keys.TabTo("Text1"));
                    KEYS(keys.Typed(right ? QuestionBank::SymbolOf(k) : QStringLiteral("x")));
                } else {
                    const int position = QuestionBank::RightPositionOf(k);
                    KEYS(keys.Tick(right ? position : position % 6 + 1));
                }
                KEYS(keys.TabTo(ButtonName(k)));
                KEYS(keys.Press(Qt::Key_Space));
            }
            QCOMPARE(window->Correct(), qint16(asked));
            QCOMPARE(window->Wrong(), qint16(1));
            if (lesson && asked == questions)
                break;
            // Wherever a hidden button left the focus, the keyboard goes on from there.
            QVERIFY2(FocusOrderOf(kind).contains(FocusName()), qPrintable(FocusName()));
            if (typed && !lesson) // so does the check button that hid itself
                QCOMPARE(FocusName(), QStringLiteral("Text1"));
            if (PupilSession::TimerArmed(window))
                PupilSession::TickTimer(window);
        }
        QCOMPARE(messages.faults, QStringList{});
        QCOMPARE(messages.texts, notices + QStringList{said::Final + percent + "%"});
        if (lesson) {
            QVERIFY(WindowManagerActivates(window));
            KEYS(keys.TabTo("Command36"));
            QCOMPARE(Find<QPushButton>(window, "Command36")->text(), QStringLiteral("Τέλος"));
            KEYS(keys.Press(Qt::Key_Space));
        }
        RunDeferredDeletes();
        QVERIFY(!window); // closed by "Τέλος", or by the test itself after its final message
        QVERIFY(session->randomValues.empty());
    }

    // Return in the answer box presses the check button that shows, as if the pupil had gone
    // on to it; where none shows (before a test's start, in its pause, after a lesson's end) it
    // does nothing, and presses no other button.
    void returnInTheAnswerBoxPressesTheVisibleCheckButton_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("before"); // opened, started, answered (right), finished
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("correct");
        QTest::addColumn<QStringList>("visible"); // the push buttons that show afterwards
        const QString hydrogen = QStringLiteral("H");
        const QString fluorine = QuestionBank::SymbolOf(7); // drawn first in the tests
        QTest::newRow("lesson: a wrong symbol") << 1 << "opened"
                                                << "x" << 1 << 0 << QStringList{"command1"};
        QTest::newRow("lesson: the right one, and the next question")
            << 1 << "opened" << hydrogen << 1 << 1 << QStringList{"Command2"};
        QTest::newRow("lesson after its end: not Τέλος")
            << 1 << "finished" << hydrogen << 35 << 35 << QStringList{"Command36"};
        QTest::newRow("test before its start: not Έναρξη")
            << 3 << "opened" << fluorine << 0 << 0 << QStringList{"Command36"};
        QTest::newRow("test: a wrong symbol") << 3 << "started"
                                              << "x" << 1 << 0 << QStringList{"Command7"};
        QTest::newRow("test: the right one, then the pause")
            << 3 << "started" << fluorine << 1 << 1 << QStringList{};
        QTest::newRow("test in its pause: nothing more")
            << 3 << "answered" << fluorine << 1 << 1 << QStringList{};
    }
    void returnInTheAnswerBoxPressesTheVisibleCheckButton() {
        QFETCH(int, kind);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(int, attempts);
        QFETCH(int, correct);
        QFETCH(QStringList, visible);
        session->randomValues = {Draws(7)};
        const QPointer<ExerciseWindow> window = session->Open(kind);
        QVERIFY(window);
        if (before == QLatin1String("finished")) {
            for (int k = 1; k <= QuestionBank::Count; ++k)
                PUPIL(PupilSession::AnswerRight(window));
        } else if (before != QLatin1String("opened")) {
            PUPIL(PupilSession::Press(window)); // "Έναρξη"
            if (before == QLatin1String("answered"))
                PUPIL(PupilSession::AnswerRight(window));
        }
        session->messages.Take();
        const int attemptsBefore = window->Attempts();

        auto* box = Find<QLineEdit>(window, "Text1");
        box->setFocus();
        PUPIL(PupilSession::TypeAnswer(window, typed));
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(window && window->isVisible()); // no button closed the window
        QCOMPARE(window->Attempts(), qint16(attempts));
        QCOMPARE(window->Correct(), qint16(correct));
        QCOMPARE(PupilSession::VisibleButtons(window), visible);
        QCOMPARE(session->messages.Take(), QStringList{});
        if (attempts == attemptsBefore) // nothing was checked: the box keeps what was typed
            QCOMPARE(box->text(), typed);
    }

private:
    ExerciseWindow* Exercise(int kind) const {
        switch (kind) {
        case 0:
            return session->program.Find<Form1>();
        case 1:
            return session->program.Find<Form2>();
        case 2:
            return session->program.Find<Form4>();
        default:
            return session->program.Find<Form5>();
        }
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
