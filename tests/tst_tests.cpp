// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramInfo.h"
#include "PupilSession.h"
#include "QuestionBank.h"
#include "Twips.h"

#include <QMenuBar>
#include <QTest>

// Drives the two fifteen-question test windows, Form4 (kind 2, radio buttons) and Form5 (kind 3, a
// text box), as a pupil would, and checks labels, buttons, counters and messages. The session
// fixture opens the windows, feeds queued values in place of random draws and records message
// texts. A run goes: queue draws, press start, answer, then fire the timer by hand, which ends the
// pause and brings the next question or the final message. Draws must be queued before the step
// that uses them. Slots ending in _data supply the rows that Qt Test feeds to the slot of the same
// name.
class TestTests : public SessionTest {
    Q_OBJECT
private slots:

    void testOpensReady_data() { AddTestKinds(); }
    void testOpensReady() {
        QFETCH(int, kind);
        bool openUnderNotice = false;
        // Installed before Open because the notice for kind 3 appears while Open is still running.
        // The handler looks at the window at that moment; for kind 2 no message is shown, so the
        // flag stays false.
        session->messages.whileShown = [&](const QString&) {
            const Form5* test = session->program.Find<Form5>();
            openUnderNotice = test && test->isVisible() && Text(test, "Label4") == "ΕΡΩΤΗΣΗ  0";
        };
        ExerciseWindow* test = session->Open(kind);
        QVERIFY(test);
        QCOMPARE(session->messages.Take(), kind == 3 ? QStringList{said::Notice} : QStringList{});
        QCOMPARE(openUnderNotice, kind == 3); // the notice comes over the loaded window
        QCOMPARE(Text(test, "Label1"), QString());
        QCOMPARE(Text(test, "Label2"), QStringLiteral("Σωστές  =  0"));
        QCOMPARE(Text(test, "Label3"), QStringLiteral("Προσπάθειες 0"));
        QCOMPARE(Text(test, "Label4"), QStringLiteral("ΕΡΩΤΗΣΗ  0"));
        QCOMPARE(Text(test, "Label6"), QStringLiteral("Λανθασμένες  =  0"));
        QCOMPARE(Text(test, "Label5"), QStringLiteral("Καλή επιτυχία"));
        QCOMPARE(PupilSession::VisibleButtons(test), QStringList{"Command36"});
        QCOMPARE(Find<QPushButton>(test, "Command36")->text(), QStringLiteral("Έναρξη"));
        QCOMPARE(test->windowTitle(),
                 QStringLiteral("ΟΝΟΜΑΣΙΑ  ΣΤΟΙΧΕΙΩΝ ") + ProgramInfo::Credit());
        // From here the two windows differ: Form4 is a dialog with a menu, six still unlabelled
        // options and the focus on the first of them, while Form5 is a plain window without a
        // menu, with an empty box and the focus on the start button.
        if (kind == 2) {
            for (int n = 1; n <= 6; ++n)
                QCOMPARE(Find<QRadioButton>(test, QStringLiteral("Option%1").arg(n))->text(),
                         QString());
            QCOMPARE(test->windowType(), Qt::Dialog);
            QVERIFY(Find<QMenu>(test, "ΜνΑ"));
            QCOMPARE(test->ClientSize(), Twips::Size(8808, 6408));
            QCOMPARE(test->focusWidget(), Find<QWidget>(test, "Option1"));
        } else {
            QVERIFY(Find<QLineEdit>(test, "Text1")->text().isEmpty());
            QCOMPARE(test->windowType(), Qt::Window);
            QVERIFY(!test->menuWidget());
            QVERIFY(!Find<QAction>(test, "μνΑΕ"));
            QCOMPARE(test->ClientSize(), Twips::Size(8556, 7344));
            QCOMPARE(test->focusWidget(), Find<QWidget>(test, "Command36"));
            QCOMPARE(Find<QWidget>(test, "Text1")->geometry(), Twips::Rect(960, 3360, 1212, 432));
            QCOMPARE(Find<QWidget>(test, "Command20")->geometry(),
                     Twips::Rect(4440, 3960, 2532, 612));
        }
    }

    void valuesOutsideTheQuestionsAreDrawnAgain_data() { AddTestKinds(); }
    void valuesOutsideTheQuestionsAreDrawnAgain() {
        QFETCH(int, kind);
        ExerciseWindow* test = session->Open(kind);
        // One press has to use up all four values: 0.0, 1.0 and 0.01 give no usable question and
        // are drawn again, and the fourth gives question 9.
        session->randomValues = {0.0f, 1.0f, 0.01f, Draws(9)};
        PUPIL(PupilSession::Press(test)); // "Έναρξη"
        QVERIFY(session->randomValues.empty());
        QCOMPARE(PupilSession::VisibleButtons(test), QStringList{"Command9"});
        // The question number is 1, not 4, so rejected draws are not counted as questions.
        QCOMPARE(Text(test, "Label4"), QStringLiteral("ΕΡΩΤΗΣΗ  1"));
        QCOMPARE(Text(test, "Label1"), QStringLiteral("Το σύμβολο του στοιχείου Νάτριο είναι:"));
        QCOMPARE(Text(test, "Label5"), QStringLiteral("Καλή επιτυχία"));
        if (kind == 2)
            QCOMPARE(Find<QRadioButton>(test, "Option6")->text(), QStringLiteral("Li"));
    }

    void theSameQuestionMayComeTwiceInARow() {
        ExerciseWindow* test = session->Open(2);
        // Two equal draws in a row: the first is used by the start button, the second by the timer
        // tick. Nothing filters out a repeat, so question 1 returns with the number 2.
        session->randomValues = {Draws(1), Draws(1)};
        PUPIL(PupilSession::Press(test));
        QCOMPARE(Text(test, "Label1"), QStringLiteral("Το σύμβολο του στοιχείου υδρογόνο είναι:"));
        PUPIL(PupilSession::AnswerRight(test));
        QVERIFY(PupilSession::VisibleButtons(test).isEmpty()); // the pause
        PUPIL(PupilSession::TickTimer(test));
        QCOMPARE(PupilSession::VisibleButtons(test), QStringList{"command1"});
        QCOMPARE(Text(test, "Label4"), QStringLiteral("ΕΡΩΤΗΣΗ  2"));
        QCOMPARE(Text(test, "Label5"), QStringLiteral("  "));
        // The choice ticked for the first one is still ticked and right at once.
        PUPIL(PupilSession::Press(test));
        QCOMPARE(test->Correct(), qint16(2));
    }

    void fifteenQuestionsThenTheWindowCloses_data() { AddTestKinds(); }
    void fifteenQuestionsThenTheWindowCloses() {
        QFETCH(int, kind);
        ExerciseWindow* test = session->Open(kind);
        session->messages.Take();
        // Question 18 occurs twice, though not back to back, and the last one is 25, whose symbol
        // is looked for in the box under the final message.
        const int drawn[15] = {3, 18, 35, 1, 22, 10, 7, 8, 4, 16, 17, 2, 30, 18, 25};
        for (int k : drawn)
            session->randomValues.push_back(Draws(k));
        // Starts as a text no answer can equal, so for kind 3 the comparison at the end also fails
        // if the handler never ran.
        QString boxUnderFinal = QStringLiteral("<no final message>");
        // The handler reaches the window through a QPointer, which turns null if the window is
        // destroyed, instead of keeping a raw pointer.
        const QPointer<ExerciseWindow> watched = test;
        session->messages.whileShown = [&](const QString&) {
            if (auto* box = Find<QLineEdit>(watched.data(), "Text1"))
                boxUnderFinal = box->text();
            else
                boxUnderFinal.clear();
        };
        PUPIL(PupilSession::Press(test));
        // Each round checks the question on screen, answers it, checks the pause (right answer
        // shown, no button, no message) and then ticks. Fifteen draws suffice because the start
        // uses one and the first fourteen ticks one each; the fifteenth tick ends the test
        // instead.
        for (int i = 0; i < 15; ++i) {
            QCOMPARE(PupilSession::QuestionOnScreen(test), drawn[i]);
            QCOMPARE(Text(test, "Label4"), QStringLiteral("ΕΡΩΤΗΣΗ  %1").arg(i + 1));
            QCOMPARE(Text(test, "Label1"), QuestionBank::PromptFor(drawn[i], ExerciseKind(kind)));
            PUPIL(PupilSession::AnswerRight(test));
            QCOMPARE(Text(test, "Label5"),
                     QuestionBank::RightAnswerTextFor(drawn[i], ExerciseKind(kind)));
            QVERIFY(PupilSession::VisibleButtons(test).isEmpty());
            QVERIFY(session->messages.texts.isEmpty()); // the end comes only with the tick
            QPointer<ExerciseWindow> alive = test;
            PUPIL(PupilSession::TickTimer(test));
            // After the last tick there is no next question, so the cleared label and box are
            // checked for the first fourteen rounds only.
            if (i < 14) {
                QCOMPARE(Text(test, "Label5"), QStringLiteral("  "));
                if (kind == 3)
                    QVERIFY(Find<QLineEdit>(test, "Text1")->text().isEmpty());
            }
        }
        QCOMPARE(session->messages.Take(), QStringList{said::Final + "100%"});
        session->messages.whileShown = nullptr;
        if (kind == 3) // the last answer is still in the box under the message
            QCOMPARE(boxUnderFinal, QuestionBank::SymbolOf(25));
        // The window is deleted through a deferred delete, so the pointer turns null only once
        // those deletes have been run.
        QPointer<ExerciseWindow> guard = test;
        RunDeferredDeletes();
        QVERIFY(!guard);
        QVERIFY(session->randomValues.empty());

        // Opening the same kind again must give a fresh window with its counters at zero and the
        // start button showing, with nothing carried over from the finished run.
        ExerciseWindow* again = session->Open(kind);
        QVERIFY(again);
        QCOMPARE(Text(again, "Label4"), QStringLiteral("ΕΡΩΤΗΣΗ  0"));
        QCOMPARE(Text(again, "Label2"), QStringLiteral("Σωστές  =  0"));
        QCOMPARE(PupilSession::VisibleButtons(again), QStringList{"Command36"});
    }

    void finalPercentages_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("percent");
        // Each wrong attempt takes one point off the fifteen right answers, and the result is
        // rounded to a whole percent. With 2 wrong, 13/15 is 86.67 and gives 87; with 16 wrong,
        // -1/15 is -6.67 and gives -7, so the score may fall below zero.
        const std::pair<int, const char*> rows[] = {{0, "100"}, {1, "93"},  {2, "87"},   {5, "67"},
                                                    {15, "0"},  {16, "-7"}, {30, "-100"}};
        for (int kind : {2, 3})
            for (auto [wrong, percent] : rows)
                QTest::addRow("Form%d %d wrong", kind + 2, wrong)
                    << kind << wrong << QString(percent);
    }
    void finalPercentages() {
        QFETCH(int, kind);
        QFETCH(int, wrong);
        QFETCH(QString, percent);
        ExerciseWindow* test = session->Open(kind);
        // Removes the notice that kind 3 shows on opening, so that the comparison at the end sees
        // the final message alone.
        session->messages.Take();
        // Gives the questions 1, 8, 15, 22, 29 and then the same five again, since at i = 5 the
        // remainder of 35 by 35 is 0. All of them stay within 1 to 35.
        for (int i = 0; i < 15; ++i)
            session->randomValues.push_back(Draws(1 + (i * 7) % 35));
        PUPIL(PupilSession::Press(test));
        for (int i = 0; i < 15; ++i) {
            // All wrong attempts fall on the sixth question. They keep that question open and use
            // no draw, so fifteen queued values are enough even with 30 of them.
            if (i == 5)
                for (int w = 0; w < wrong; ++w)
                    PUPIL(PupilSession::AnswerWrong(test));
            PUPIL(PupilSession::AnswerRight(test));
            PUPIL(PupilSession::TickTimer(test));
        }
        QCOMPARE(session->messages.Take(), QStringList{said::Final + percent + "%"});
    }

    void closingDuringThePauseDropsTheTick_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("how");
        QTest::newRow("Form4 close box") << 2 << "close box";
        QTest::newRow("Form4 exit item") << 2 << "μνΑΕ";
        // Form5 has no exit action, as testOpensReady checks, so the close box is its only row.
        QTest::newRow("Form5 close box") << 3 << "close box";
    }
    void closingDuringThePauseDropsTheTick() {
        QFETCH(int, kind);
        QFETCH(QString, how);
        ExerciseWindow* test = session->Open(kind);
        session->randomValues = {Draws(5)};
        PUPIL(PupilSession::Press(test));
        PUPIL(PupilSession::AnswerRight(test));
        QPointer<OneShotTimer> timer = Find<OneShotTimer>(test, "Timer1");
        // An armed timer proves that the window is closed in the middle of the pause and not while
        // a question is open.
        QVERIFY(timer && timer->IsArmed());
        if (how == QLatin1String("close box"))
            QVERIFY(test->close());
        else
            QVERIFY(Trigger(test, how));
        RunDeferredDeletes();
        QVERIFY(!timer); // gone with its window, and no draw was asked for
        QVERIFY(session->randomValues.empty());
        ExerciseWindow* again = session->Open(kind);
        QCOMPARE(Text(again, "Label4"), QStringLiteral("ΕΡΩΤΗΣΗ  0"));
        QCOMPARE(Text(again, "Label3"), QStringLiteral("Προσπάθειες 0"));
        if (kind == 3)
            QVERIFY(Find<QLineEdit>(again, "Text1")->text().isEmpty());
    }

    void textTypedBeforeTheStartCounts() {
        ExerciseWindow* test = session->Open(3);
        session->messages.Take();
        PUPIL(PupilSession::TypeAnswer(test, "H"));
        // Question 1 is hydrogen, so the "H" typed beforehand is right as soon as the answer is
        // checked. The second value is for the tick that follows.
        session->randomValues = {Draws(1), Draws(2)};
        PUPIL(PupilSession::Press(test)); // "Έναρξη" leaves the box alone
        QCOMPARE(Find<QLineEdit>(test, "Text1")->text(), QStringLiteral("H"));
        PUPIL(PupilSession::Press(test));
        QCOMPARE(test->Correct(), qint16(1));
        QCOMPARE(Text(test, "Label5"), QStringLiteral("σωστά"));
        // Typed during the pause, thrown away by the tick before the next draw.
        Type(Find<QLineEdit>(test, "Text1"), QStringLiteral("e"));
        PUPIL(PupilSession::TickTimer(test));
        QVERIFY(Find<QLineEdit>(test, "Text1")->text().isEmpty());
        QCOMPARE(PupilSession::QuestionOnScreen(test), 2);
    }

    void typedAnswerIsComparedExactly_data() { AddTypedAnswersForHydrogen(); }
    void typedAnswerIsComparedExactly() {
        QFETCH(QString, typed);
        QFETCH(bool, right);
        ExerciseWindow* test = session->Open(3);
        session->randomValues = {Draws(1)};
        PUPIL(PupilSession::Press(test));
        PUPIL(PupilSession::TypeAnswer(test, typed));
        PUPIL(PupilSession::Press(test));
        // The bool turns into a count of 1 or 0, so one attempt must raise exactly one of the two
        // counters.
        QCOMPARE(test->Correct(), qint16(right));
        QCOMPARE(test->Wrong(), qint16(!right));
        // A right answer hides the buttons for the pause, while a wrong one leaves the button of
        // question 1 in place for another try.
        QCOMPARE(PupilSession::VisibleButtons(test),
                 right ? QStringList{} : QStringList{"command1"});
        QCOMPARE(Find<QLineEdit>(test, "Text1")->text(), typed); // kept in both cases
    }

    void wrongAnswersKeepTheQuestionOpen() {
        ExerciseWindow* test = session->Open(2);
        session->randomValues = {Draws(16)};
        PUPIL(PupilSession::Press(test));
        // Pressing with no option ticked counts as a wrong attempt, as does repeating the same
        // wrong choice, which is how three presses give three.
        PUPIL(PupilSession::Press(test)); // nothing ever ticked
        PUPIL(PupilSession::AnswerWrong(test));
        PUPIL(PupilSession::Press(test)); // the same wrong choice again
        QCOMPARE(Text(test, "Label3"), QStringLiteral("Προσπάθειες 3"));
        QCOMPARE(Text(test, "Label6"), QStringLiteral("Λανθασμένες  =  3"));
        QCOMPARE(Text(test, "Label5"), QStringLiteral("λάθος ξαναπροσπάθησε"));
        QCOMPARE(PupilSession::VisibleButtons(test), QStringList{"Command16"});
        // The timer is started by a right answer, so after wrong ones alone it must not be
        // running.
        QVERIFY(!PupilSession::TimerArmed(test));
    }

    void allFourExercisesOpenSideBySide() {
        // The second round opens every kind again, yet the list below still holds one entry per
        // form: Form01 and the four exercises.
        for (int kind : {0, 1, 2, 3, 0, 1, 2, 3})
            QVERIFY(session->Open(kind));
        QCOMPARE(OpenWindowNames(), (QStringList{"Form01", "Form1", "Form2", "Form4", "Form5"}));
        // Each counts for itself.
        PUPIL(PupilSession::AnswerWrong(session->program.Find<Form1>()));
        QCOMPARE(session->program.Find<Form2>()->Wrong(), qint16(0));
        QCOMPARE(session->program.Find<Form1>()->Wrong(), qint16(1));
    }

    void symbolTestNoticeComesOverTheOpenWindow() {
        // Replace returns the handler that was installed, which is kept so that it can be put back
        // afterwards.
        MessageBox::Handler scripted = MessageBox::Replace({}); // the real box
        // Must exist before Open, because the real box is modal and Open does not return until
        // something closes it.
        ModalCloser closer;
        bool loadedUnderNotice = false;
        closer.beforeOk = [&] {
            const Form5* test = session->program.Find<Form5>();
            loadedUnderNotice = test && test->isVisible() && Text(test, "Label4") == "ΕΡΩΤΗΣΗ  0";
        };
        ExerciseWindow* test = session->Open(3);
        // Put back before the checks, since a failing QVERIFY leaves the function at once and
        // would skip the restore.
        MessageBox::Replace(scripted);
        QVERIFY(closer.Fired());
        QCOMPARE(closer.text, said::Notice);
        QVERIFY(loadedUnderNotice);
        QVERIFY(test);
    }

    void testClosesItselfAfterTheRealFinalMessage() {
        ExerciseWindow* test = session->Open(2);
        for (int i = 0; i < 15; ++i)
            session->randomValues.push_back(Draws(12));
        PUPIL(PupilSession::Press(test));
        // Fourteen full rounds run first, and the fifteenth answer is given with its tick held
        // back, so that only the tick showing the final message meets the real box.
        for (int i = 0; i < 14; ++i) {
            PUPIL(PupilSession::AnswerRight(test));
            PUPIL(PupilSession::TickTimer(test));
        }
        PUPIL(PupilSession::AnswerRight(test));
        MessageBox::Handler scripted = MessageBox::Replace({});
        ModalCloser closer;
        bool openUnderMessage = false;
        // Form4 must still be found while the message is up; the window goes away only after the
        // box has been closed.
        closer.beforeOk = [&] { openUnderMessage = session->program.Find<Form4>() != nullptr; };
        QPointer<ExerciseWindow> guard = test;
        PUPIL(PupilSession::TickTimer(test));
        MessageBox::Replace(scripted);
        QVERIFY(closer.Fired());
        QCOMPARE(closer.text, said::Final + "100%");
        QVERIFY(openUnderMessage);
        RunDeferredDeletes();
        QVERIFY(!guard);
    }
};

// Generates main() with the application object and runs the class above. The .moc include after it
// is needed because a Q_OBJECT class declared in a .cpp file has its generated code compiled in
// here.
QTEST_MAIN(TestTests)
#include "tst_tests.moc"
