// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeriodicTable.h"
#include "PupilSession.h"
#include "QuestionBank.h"
#include "ScreenReader.h"

#include <QAccessible>
#include <QImage>
#include <QLineEdit>
#include <QTest>

// What a blind pupil hears without asking: the question as it is posed and the verdict after
// every press, once each, never a question already answered. The listener hears each utterance
// as it goes to the screen reader.
namespace {
struct Heard {
    Heard() {
        previous = ScreenReader::Listen([this](QWidget* window, const QString& utterance) {
            said << utterance;
            windows << window;
        });
    }
    ~Heard() { ScreenReader::Listen(previous); }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;

    // What was said once the events of the step were handled: the window system's activation,
    // then the words it let go.
    QStringList Take() {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        windows.clear();
        return std::exchange(said, {});
    }

    QStringList said;
    QList<QWidget*> windows;
    ScreenReader::Listener previous;
};

// Whether the screen reader reads the new name of the control that keeps the focus.
constexpr bool NewNameIsRead = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

QString Prompt(int question, int kind) {
    return QuestionBank::PromptFor(question, ExerciseKind(kind));
}

// The screen reader's view of the answer box: its name, and the labels that name it. The box
// has its own name and no label: a screen reader may keep a label's first text for good.
QStringList ReadOnFocusOf(QWidget* widget) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(widget);
    QStringList read{box->text(QAccessible::Name)};
    for (const auto& relation : box->relations(QAccessible::Label))
        read << relation.first->text(QAccessible::Name);
    read.removeAll(QString());
    return read;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// What went to the screen reader as announcements; Qt's update handler is a plain function.
struct Announced {
    QObject* object;
    QString message;
    QAccessible::AnnouncementPoliteness politeness;
};
QList<Announced>& Announcements() {
    static QList<Announced> announced;
    return announced;
}
#endif

QWidget* ActiveAfterEvents(QWidget* window) {
    window->activateWindow();
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    return QApplication::activeWindow();
}
} // namespace

class TestScreenReader : public SessionTest {
    Q_OBJECT
private slots:
    void openingSaysGoodLuckAndTheLessonsFirstQuestion_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        const QString first = QStringLiteral("Καλή επιτυχία. ΕΡΩΤΗΣΗ  1. ") + Prompt(1, 0);
        QTest::newRow("multiple-choice lesson") << 0 << QStringList{first};
        QTest::newRow("symbol-writing lesson") << 1 << QStringList{first};
        QTest::newRow("multiple-choice test") << 2 << QStringList{"Καλή επιτυχία"};
        QTest::newRow("symbol-writing test") << 3 << QStringList{"Καλή επιτυχία"};
    }
    void openingSaysGoodLuckAndTheLessonsFirstQuestion() {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        Heard heard;
        ExerciseWindow* window = session->Open(kind);
        QVERIFY(window);
        QCOMPARE(heard.Take(), expected);
        // Showing an open window again changes nothing, so nothing more is said.
        session->Open(kind);
        QCOMPARE(heard.Take(), QStringList{});
    }

    void everyWrongPressIsSaidAgain_data() { AddKindsOfAllFour(); }
    void everyWrongPressIsSaidAgain() {
        QFETCH(int, kind);
        session->randomValues = {Draws(7)};
        Heard heard;
        ExerciseWindow* window = session->Open(kind);
        if (window->Design().Flow == ExerciseFlow::Test)
            PUPIL(PupilSession::Press(window)); // "Έναρξη"
        heard.Take();
        PUPIL(PupilSession::AnswerWrong(window));
        QCOMPARE(heard.Take(), QStringList{"λάθος ξαναπροσπάθησε"});
        PUPIL(PupilSession::Press(window));
        QCOMPARE(heard.Take(), QStringList{"λάθος ξαναπροσπάθησε"});
    }

    // Each step of a right answer, as the pupil hears it. Where the focus falls on the answer
    // box, the screen reader reads the new prompt as the box's name; where the box keeps the
    // focus (the test's pause), from Qt 6.8 on it reads the prompt as the box's new name. It is
    // not said twice.
    void rightAnswerThenTheNextQuestion_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("right");
        QTest::addColumn<QStringList>("tick");
        const QString second = QStringLiteral("ΕΡΩΤΗΣΗ  2. ");
        QTest::newRow("multiple-choice lesson")
            << 0 << QStringList{} << QStringList{"σωστά. " + second + Prompt(2, 0)}
            << QStringList{};
        QTest::newRow("symbol-writing lesson")
            << 1 << QStringList{} << QStringList{"σωστά. ΕΡΩΤΗΣΗ  2"} << QStringList{};
        QTest::newRow("multiple-choice test")
            << 2 << QStringList{"ΕΡΩΤΗΣΗ  1. " + Prompt(7, 2)} << QStringList{"σωστά"}
            << QStringList{second + Prompt(12, 2)};
        QTest::newRow("symbol-writing test")
            << 3 << QStringList{"ΕΡΩΤΗΣΗ  1"} << QStringList{"σωστά"}
            << QStringList{NewNameIsRead ? QStringLiteral("ΕΡΩΤΗΣΗ  2") : second + Prompt(12, 3)};
    }
    void rightAnswerThenTheNextQuestion() {
        QFETCH(int, kind);
        QFETCH(QStringList, start);
        QFETCH(QStringList, right);
        QFETCH(QStringList, tick);
        session->randomValues = {Draws(7), Draws(12)};
        ExerciseWindow* window = session->Open(kind);
        Heard heard;
        heard.Take();
        if (window->Design().Flow == ExerciseFlow::Test)
            PUPIL(PupilSession::Press(window)); // "Έναρξη"
        QCOMPARE(heard.Take(), start);
        PUPIL(PupilSession::AnswerRight(window));
        QCOMPARE(heard.Take(), right);
        PUPIL(PupilSession::TickTimer(window)); // the feedback is blanked in silence
        QCOMPARE(heard.Take(), tick);
    }

    void answerBoxIsNamedOnlyByAnOpenQuestion_data() { AddTypedKinds(); }
    void answerBoxIsNamedOnlyByAnOpenQuestion() {
        QFETCH(int, kind);
        session->randomValues = {Draws(7), Draws(12)};
        ExerciseWindow* window = session->Open(kind);
        QCOMPARE(ActiveAfterEvents(window), window);
        auto* box = Find<QLineEdit>(window, "Text1");
        const bool lesson = window->Design().Flow == ExerciseFlow::Lesson;
        if (!lesson) {
            QCOMPARE(ReadOnFocusOf(box), QStringList{}); // before "Έναρξη" no question is open
            PUPIL(PupilSession::Press(window));
        }
        const int first = PupilSession::QuestionOnScreen(window);
        QCOMPARE(ReadOnFocusOf(box), QStringList{Prompt(first, kind)});
        PUPIL(PupilSession::AnswerRight(window));
        if (lesson) { // the next question is open at once
            QCOMPARE(ReadOnFocusOf(box), QStringList{Prompt(2, kind)});
            return;
        }
        // The pause: the prompt on screen is the question just answered; the box the focus
        // fell on must not read it out as if it were still open.
        QCOMPARE(Text(window, "Label1"), Prompt(first, kind));
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(ReadOnFocusOf(box), QStringList{});
        PUPIL(PupilSession::TickTimer(window));
        QCOMPARE(ReadOnFocusOf(box), QStringList{Prompt(12, kind)});
    }

    void finishedLessonNamesNoQuestion() {
        ExerciseWindow* window = session->Open(1);
        for (int k = 1; k <= QuestionBank::Count; ++k)
            PUPIL(PupilSession::AnswerRight(window));
        QCOMPARE(Text(window, "Label1"), Prompt(35, 1));
        QCOMPARE(ReadOnFocusOf(Find<QLineEdit>(window, "Text1")), QStringList{});
    }

    // From Qt 6.8 on, a new name of the control that keeps the focus is read by the screen
    // reader as it comes, so it is left out of what is said in the same event. Only that: the
    // same name again, a name without the focus, one taken away or one given in an earlier
    // event is not read. Before, no new name is read, and all is said.
    void focusedControlsNewNameIsNotSaidAgain() {
        QWidget window;
        auto* box = new QLineEdit(&window);
        auto* other = new QLineEdit(&window);
        window.show();
        QCOMPARE(ActiveAfterEvents(&window), &window);
        box->setFocus();
        QCOMPARE(QApplication::focusWidget(), box);
        Heard heard;
        heard.Take();

        ScreenReader::Name(box, QStringLiteral("Α"));
        ScreenReader::Say(&window, QStringLiteral("Ν"));
        ScreenReader::Say(&window, QStringLiteral("Α"));
        QCOMPARE(box->accessibleName(), QStringLiteral("Α"));
        QCOMPARE(heard.Take(), QStringList{NewNameIsRead ? "Ν" : "Ν. Α"});

        ScreenReader::Name(box, QStringLiteral("Α"));
        ScreenReader::Say(&window, QStringLiteral("Α"));
        QCOMPARE(heard.Take(), QStringList{"Α"});

        ScreenReader::Name(other, QStringLiteral("Β"));
        ScreenReader::Say(&window, QStringLiteral("Β"));
        QCOMPARE(other->accessibleName(), QStringLiteral("Β"));
        QCOMPARE(heard.Take(), QStringList{"Β"});

        ScreenReader::Name(box, QString());
        ScreenReader::Say(&window, QStringLiteral("Α"));
        QCOMPARE(box->accessibleName(), QString());
        QCOMPARE(heard.Take(), QStringList{"Α"});

        ScreenReader::Name(box, QStringLiteral("Γ"));
        QCOMPARE(heard.Take(), QStringList{});
        ScreenReader::Say(&window, QStringLiteral("Γ"));
        QCOMPARE(heard.Take(), QStringList{"Γ"});
    }

    // The options lie in an area of their own: no option takes the frame as its label, which
    // Orca read with every arrow as the group's name, and the area has no name of its own (Qt
    // would give it the frame's title). The area is posed the open question, from question to
    // question, for the braille line among the options: before Qt 6.8 the question labels it
    // (Orca 43 shows the label); from Qt 6.8 on the area is a list, above which Orca 48 looks for
    // no group's name, and the question is its text, which Orca 48 shows and, for an ancestor,
    // does not speak; it has none while no question is open, as for the answer box. The
    // interfaces are made as the window is built, as with a screen reader listening.
    void optionsLieInAnAreaOfTheirOwn_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("multiple-choice lesson") << 0;
        QTest::newRow("multiple-choice test") << 2;
    }
    void optionsLieInAnAreaOfTheirOwn() {
        QFETCH(int, kind);
        session->randomValues = {Draws(7), Draws(12)};
        const bool wasActive = QAccessible::isActive();
        QAccessible::setActive(true);
        ExerciseWindow* window = session->Open(kind);
        QAccessible::setActive(wasActive);
        const bool test = window->Design().Flow == ExerciseFlow::Test;
        const auto labelsOf = [](QAccessibleInterface* node) {
            QStringList names;
            for (const auto& [label, relation] : node->relations(QAccessible::Label))
                names << label->text(QAccessible::Name);
            return names;
        };
        QAccessibleInterface* area = nullptr;
        for (int n = 1; n <= 6; ++n) {
            QAccessibleInterface* option = QAccessible::queryAccessibleInterface(
                Find<QWidget>(window, QStringLiteral("Option%1").arg(n)));
            QCOMPARE(option->role(), QAccessible::RadioButton);
            QCOMPARE(labelsOf(option), QStringList{});
            QCOMPARE(option->text(QAccessible::Description), QString());
            QVERIFY(!area || option->parent() == area);
            area = option->parent();
        }
        QCOMPARE(area->text(QAccessible::Name), QString());
        QCOMPARE(area->parent()->text(QAccessible::Name), QStringLiteral("Επιλογή απάντησης"));
        QCOMPARE(area->rect(), area->parent()->rect());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QCOMPARE(area->role(), QAccessible::List);
        QCOMPARE(labelsOf(area), QStringList{});
        QCOMPARE(area->text(QAccessible::Description), QString()); // would be spoken as its name
        QAccessibleTextInterface* text = area->textInterface();
        QVERIFY(text);
        const auto posed = [text] { return text->text(0, text->characterCount()); };
        const bool closedIsEmpty = true;
#else
        QCOMPARE(area->role(), QAccessible::Client);
        const auto posed = [&] { return labelsOf(area).join(u'|'); };
        const bool closedIsEmpty = false; // the label shows the question just answered
#endif
        if (test) {
            if (closedIsEmpty)
                QCOMPARE(posed(), QString()); // before "Έναρξη" no question is open
            PUPIL(PupilSession::Press(window));
        }
        const int first = PupilSession::QuestionOnScreen(window);
        QCOMPARE(posed(), Prompt(first, kind));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QCOMPARE(text->characterRect(0), QRect()); // nowhere on the screen
#endif
        PUPIL(PupilSession::AnswerRight(window));
        if (test) {
            QCOMPARE(Text(window, "Label1"), Prompt(first, kind));
            QCOMPARE(posed(), closedIsEmpty ? QString() : Prompt(first, kind)); // the pause
            PUPIL(PupilSession::TickTimer(window));
        }
        const int next = PupilSession::QuestionOnScreen(window);
        QVERIFY(next != first);
        QCOMPARE(posed(), Prompt(next, kind));
    }

    // A cell is read with its element's name. Before Qt 6.8 the name labels the cell, the only
    // way Orca 43 shows it on the braille line; from Qt 6.8 on Orca 48 shows the description.
    // Either way it is the cell's description, and the caption its name.
    void aCellIsReadWithItsElementsName() {
        Form01* main = session->Main();
        for (const ElementCell& cell : PeriodicTable::Cells) {
            QAccessibleInterface* button = QAccessible::queryAccessibleInterface(
                Find<QWidget>(main, QStringLiteral("Command%1").arg(cell.Number)));
            const QString name = QString::fromUtf8(cell.Tooltip);
            QCOMPARE(button->role(), QAccessible::Button);
            QCOMPARE(button->text(QAccessible::Name), QString::fromUtf8(cell.Caption));
            QCOMPARE(button->text(QAccessible::Description), name);
            QStringList labels;
            for (const auto& [label, relation] : button->relations(QAccessible::Label)) {
                labels << label->text(QAccessible::Name);
                QVERIFY(label->state().invisible);
            }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            QCOMPARE(labels, QStringList{});
#else
            QCOMPARE(labels, name.isEmpty() ? QStringList{} : QStringList{name});
#endif
        }
    }

    void restartIsSaidWithTheFirstQuestionAgain() {
        ExerciseWindow* window = session->Open(0);
        Heard heard;
        for (int wrong = 0; wrong < 5; ++wrong)
            PUPIL(PupilSession::AnswerWrong(window));
        for (int k = 1; k < 10; ++k)
            PUPIL(PupilSession::AnswerRight(window));
        heard.Take();
        PUPIL(PupilSession::AnswerRight(window)); // question 10, with five wrong answers
        QCOMPARE(session->messages.Take(), QStringList{said::Restart5});
        QCOMPARE(heard.Take(), QStringList{"σωστά. Καλή επιτυχία. ΕΡΩΤΗΣΗ  1. " + Prompt(1, 0)});
    }

    void inactiveWindowKeepsItsWordsUntilActivated() {
        ExerciseWindow* lesson = session->Open(0);
        Heard heard;
        heard.Take();
        QCOMPARE(ActiveAfterEvents(session->Main()), session->Main());
        PUPIL(PupilSession::AnswerWrong(lesson)); // a click does not activate offscreen
        QCOMPARE(heard.Take(), QStringList{});
        QCOMPARE(ActiveAfterEvents(lesson), lesson);
        QCOMPARE(heard.said, QStringList{"λάθος ξαναπροσπάθησε"});
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The words go to the screen reader as Qt's announcement from the window, polite, so that
    // what the reader is saying is not cut off; none of it shows, and the window's tree for the
    // screen reader gains no node to be found and read again later.
    void wordsAreAnAnnouncementNoOneSees() {
        ExerciseWindow* window = session->Open(0);
        Heard heard;
        heard.Take();
        Announcements().clear();
        const QAccessible::UpdateHandler previous =
            QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
                if (event->type() == QAccessible::Announcement) {
                    auto* announcement = static_cast<QAccessibleAnnouncementEvent*>(event);
                    Announcements() << Announced{event->object(), announcement->message(),
                                                 announcement->politeness()};
                }
            });
        const bool wasActive = QAccessible::isActive();
        QAccessible::setActive(true);
        PUPIL(PupilSession::AnswerWrong(window));
        const QImage unsaid = window->grab().toImage(); // the press has changed the labels
        QCOMPARE(heard.Take(), QStringList{"λάθος ξαναπροσπάθησε"});
        QAccessible::setActive(wasActive);
        QAccessible::installUpdateHandler(previous);
        QCOMPARE(window->grab().toImage(), unsaid);

        QCOMPARE(Announcements().size(), 1);
        QCOMPARE(Announcements().first().object, window);
        QCOMPARE(Announcements().first().message, QStringLiteral("λάθος ξαναπροσπάθησε"));
        QCOMPARE(Announcements().first().politeness, QAccessible::AnnouncementPoliteness::Polite);
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(!node || node->role() != QAccessible::Notification,
                     qPrintable(widget->objectName()));
        }
    }
#else
    // The words go to the screen reader as a notification in a status bar, the utterance a label
    // inside it; none of it shows. The notification has no name of its own: Orca flashes a
    // notification's labels on the braille display, and leaves out one that repeats its name.
    // Each utterance is a notification of its own that keeps its words, so that a screen reader
    // reading it late reads what was said; the last few stay.
    void wordsAreANotificationNoOneSees() {
        ExerciseWindow* window = session->Open(0);
        Heard heard;
        QStringList said = heard.Take();
        QVERIFY(!said.isEmpty());
        PUPIL(PupilSession::AnswerWrong(window));
        const QImage unsaid = window->grab().toImage(); // the press has changed the labels
        QCOMPARE(heard.Take(), QStringList{"λάθος ξαναπροσπάθησε"});
        said << QStringLiteral("λάθος ξαναπροσπάθησε");
        QCOMPARE(window->grab().toImage(), unsaid);

        const auto notifications = [window] {
            QList<QAccessibleInterface*> found;
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
                if (node && node->role() == QAccessible::Notification)
                    found << node;
            }
            return found;
        };
        const auto wordsOf = [](QAccessibleInterface* voice) {
            if (voice->childCount() != 1 || voice->child(0)->role() != QAccessible::StaticText)
                return QStringLiteral("(not one label)");
            return voice->child(0)->text(QAccessible::Name);
        };
        QStringList names;
        for (QAccessibleInterface* voice : notifications()) {
            QCOMPARE(voice->text(QAccessible::Name), QString());
            names << wordsOf(voice);
            QCOMPARE(voice->parent()->role(), QAccessible::StatusBar);
            QVERIFY(!voice->state().invisible);
            QVERIFY(!voice->state().focusable);
            QCOMPARE(voice->rect().size(), QSize(0, 0));
            QCOMPARE(voice->parent()->rect().size(), QSize(0, 0));
        }
        QCOMPARE(names, said);

        for (int answer = 0; answer < 12; ++answer)
            PUPIL(PupilSession::AnswerWrong(window));
        said << heard.Take();
        const QList<QAccessibleInterface*> kept = notifications();
        QVERIFY2(kept.size() <= 8, qPrintable(QString::number(kept.size())));
        QCOMPARE(wordsOf(kept.last()), said.last());
    }
#endif

private:
    static void AddKindsOfAllFour() {
        QTest::addColumn<int>("kind");
        QTest::newRow("multiple-choice lesson") << 0;
        QTest::newRow("symbol-writing lesson") << 1;
        QTest::newRow("multiple-choice test") << 2;
        QTest::newRow("symbol-writing test") << 3;
    }
};

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
