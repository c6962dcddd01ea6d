// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramInfo.h"
#include "PupilSession.h"
#include "QuestionBank.h"
#include "Twips.h"

#include <QGroupBox>
#include <QMenuBar>
#include <QTest>

// Plays a pupil through the two lesson windows, kind 0 with options to tick and kind 1 with a box
// to type in, and checks what the screen shows. A test opens a lesson through the session, answers
// or presses through the PupilSession helpers, then reads labels, buttons and counters back, while
// message texts are recorded and collected with Take(). Opening kind 1 records a notice, so tests
// that compare later messages of that lesson take it first. A right answer normally arms a
// one-shot timer that blanks the feedback, so results depend on whether TickTimer comes before the
// next press.
class TestLessons : public SessionTest {
    Q_OBJECT
private slots:

    void lessonOpensAtQuestionOne_data() { AddLessonKinds(); }
    // One body serves both lessons: what they share comes first, then the kind decides which
    // controls, window type and sizes apply. Nothing is pressed, so a failure here points at the
    // opening state and not at the judging of answers.
    void lessonOpensAtQuestionOne() {
        QFETCH(int, kind);
        ExerciseWindow* lesson = session->Open(kind);
        QVERIFY(lesson);
        QCOMPARE(session->messages.Take(), kind == 1 ? QStringList{said::Notice} : QStringList{});
        QCOMPARE(Text(lesson, "Label1"),
                 QStringLiteral("Το σύμβολο του στοιχείου υδρογόνου είναι:"));
        QCOMPARE(Text(lesson, "Label2"), QStringLiteral("Σωστές  =  0"));
        QCOMPARE(Text(lesson, "Label3"), QStringLiteral("Προσπάθειες 0"));
        QCOMPARE(Text(lesson, "Label4"), QStringLiteral("ΕΡΩΤΗΣΗ  1"));
        QCOMPARE(Text(lesson, "Label6"), QStringLiteral("Λανθασμένες  =  0"));
        QCOMPARE(Text(lesson, "Label5"), QStringLiteral("Καλή επιτυχία"));
        auto* feedback = Find<QLabel>(lesson, "Label5");
        QCOMPARE(feedback->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(feedback->font().pointSizeF(), 13.8);
        QCOMPARE(feedback->frameShape(), QFrame::Box);
        // The check buttons exist from the start and visibility selects the one in use: at
        // question 1 only command1 shows, yet Command35 can already be found with its caption set.
        QCOMPARE(PupilSession::VisibleButtons(lesson), QStringList{"command1"});
        QCOMPARE(Find<QPushButton>(lesson, "command1")->text(), QStringLiteral("Έλεγχος"));
        QCOMPARE(Find<QPushButton>(lesson, "Command35")->text(), QStringLiteral("Έλεγχος"));
        QVERIFY(!PupilSession::TimerArmed(lesson));
        QCOMPARE(lesson->windowTitle(),
                 QStringLiteral("ΟΝΟΜΑΣΙΑ  ΣΤΟΙΧΕΙΩΝ ") + ProgramInfo::Credit());
        if (kind == 0) {
            QStringList captions;
            for (int n = 1; n <= 6; ++n) {
                auto* option = Find<QRadioButton>(lesson, QStringLiteral("Option%1").arg(n));
                captions << option->text();
                QVERIFY(!option->isChecked());
            }
            // The captions are in the order of the option numbers, so H sits at Option2, the
            // position that answers question 1.
            QCOMPARE(captions, (QStringList{"He", "H", "Hg", "I", "N", "Y"}));
            QCOMPARE(Find<QGroupBox>(lesson, "Frame1")->title(),
                     QStringLiteral("Επιλογή απάντησης"));
            // Option1 has the focus but must stay unticked, as the loop above checked; a press at
            // this point counts as a wrong answer.
            QCOMPARE(lesson->focusWidget(), Find<QWidget>(lesson, "Option1"));
            QCOMPARE(lesson->windowType(), Qt::Dialog);
            QVERIFY(!(lesson->windowFlags() & Qt::WindowMaximizeButtonHint));
            QCOMPARE(lesson->ClientSize(), Twips::Size(8808, 6408));
            // The menu's object name begins with a capital letter here and with a small one in the
            // other lesson. The two spellings are different names to a lookup, so they can't be
            // merged.
            QVERIFY(Find<QMenu>(lesson, "ΜνΑ"));
            QCOMPARE(Find<QWidget>(lesson, "Frame1")->geometry(),
                     Twips::Rect(720, 1680, 2892, 4452));
            QCOMPARE(Find<QWidget>(lesson, "Option6")->geometry(),
                     Twips::Rect(240, 3360, 2052, 372));
            QCOMPARE(Find<QWidget>(lesson, "Command36")->geometry(),
                     Twips::Rect(4560, 3600, 2532, 612));
        } else {
            QVERIFY(Find<QLineEdit>(lesson, "Text1")->text().isEmpty());
            // Here the check button has the focus and not the answer box, unlike kind 0, where the
            // first option has it.
            QCOMPARE(lesson->focusWidget(), Find<QWidget>(lesson, "command1"));
            QCOMPARE(lesson->windowType(), Qt::Window);
            QVERIFY(lesson->windowFlags() & Qt::WindowMaximizeButtonHint);
            QCOMPARE(lesson->ClientSize(), Twips::Size(8520, 7320));
            QVERIFY(Find<QMenu>(lesson, "μνΑ"));
            QCOMPARE(Find<QWidget>(lesson, "Text1")->geometry(),
                     Twips::Rect(1080, 3720, 1212, 432));
            QCOMPARE(Find<QWidget>(lesson, "Text1")->font().pointSizeF(), 13.8);
            QCOMPARE(Find<QWidget>(lesson, "command1")->geometry(),
                     Twips::Rect(4560, 4320, 2532, 612));
        }
    }

    void lessonRightThroughoutEndsWithAHundred_data() { AddLessonKinds(); }
    // Answers the 35 questions without a mistake and follows the number and the prompt at each
    // step. With no wrong answers the checkpoints let the lesson through, so the final message
    // must be the only one recorded.
    void lessonRightThroughoutEndsWithAHundred() {
        QFETCH(int, kind);
        ExerciseWindow* lesson = session->Open(kind);
        session->messages.Take();
        QStringList buttonsUnderMessage;
        // Records the visible buttons at the moment a message is up. Once the message is gone
        // Command36 has replaced Command35, so the order of the two steps could no longer be told.
        // It is set after the opening notice, which must not fill the list.
        session->messages.whileShown = [&](const QString&) {
            buttonsUnderMessage = PupilSession::VisibleButtons(lesson);
        };
        for (int k = 1; k <= 35; ++k) {
            QCOMPARE(PupilSession::QuestionOnScreen(lesson), k);
            QCOMPARE(Text(lesson, "Label4"), QStringLiteral("ΕΡΩΤΗΣΗ  %1").arg(k));
            QCOMPARE(Text(lesson, "Label1"), QuestionBank::PromptFor(k, ExerciseKind(kind)));
            PUPIL(PupilSession::AnswerRight(lesson));
            // Question 18 of kind 0 arms no timer, so a tick is requested only when one is due.
            // Question 35 is left out so that its text and its pending tick can be checked after
            // the loop.
            if (k < 35 && PupilSession::TimerArmed(lesson))
                PUPIL(PupilSession::TickTimer(lesson));
        }
        QCOMPARE(session->messages.Take(), QStringList{said::Final + "100%"});
        QCOMPARE(buttonsUnderMessage, QStringList{"Command35"}); // the message comes first
        QCOMPARE(PupilSession::VisibleButtons(lesson), QStringList{"Command36"});
        QCOMPARE(Find<QPushButton>(lesson, "Command36")->text(), QStringLiteral("Τέλος"));
        QCOMPARE(Text(lesson, "Label2"), QStringLiteral("Σωστές  =  35"));
        QCOMPARE(Text(lesson, "Label3"), QStringLiteral("Προσπάθειες 35"));
        QCOMPARE(Text(lesson, "Label4"), QStringLiteral("ΕΡΩΤΗΣΗ  35"));
        QCOMPARE(Text(lesson, "Label5"), QStringLiteral("σωστά"));
        PUPIL(PupilSession::TickTimer(lesson));
        // The tick blanks the label with two spaces, not with an empty string, so a test for
        // isEmpty() would fail here.
        QCOMPARE(Text(lesson, "Label5"), QStringLiteral("  "));
        // QPointer becomes null when its object is destroyed, which makes the check after the
        // press possible without touching a deleted window. The deferred deletions have to run
        // first, or the guard could still be set.
        QPointer<ExerciseWindow> guard = lesson;
        PUPIL(PupilSession::Press(lesson)); // "Τέλος"
        RunDeferredDeletes();
        QVERIFY(!guard);
        QCOMPARE(OpenWindowNames(), QStringList{"Form01"});
    }

    // Builds twelve rows: two kinds, three checkpoints, and for each checkpoint one row at the
    // limit and one just above it.
    void checkpoints_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("message"); // empty: the question comes
        for (int kind : {0, 1}) {
            const char* window = kind == 0 ? "Form1" : "Form2";
            const QString texts[] = {said::Restart5, kind == 0 ? said::Restart5 : said::Restart6,
                                     kind == 0 ? said::Restart5 : said::Restart4};
            int i = 0;
            for (int before : {11, 21, 31}) {
                // i gives both the limit and the index of the expected text: 4 wrong answers are
                // allowed before question 11, 8 before 21 and 12 before 31. So 8 wrong must still
                // reach question 21, while 9 must bring texts[1].
                const int threshold = 4 * (i + 1);
                QTest::addRow("%s %d wrong before %d", window, threshold, before)
                    << kind << before << threshold << QString();
                QTest::addRow("%s %d wrong before %d", window, threshold + 1, before)
                    << kind << before << threshold + 1 << texts[i];
                ++i;
            }
        }
    }
    // Reaches the checkpoint with exactly the wanted number of wrong answers, then expects either
    // the next question or a message and a lesson set back to its opening state.
    void checkpoints() {
        QFETCH(int, kind);
        QFETCH(int, before);
        QFETCH(int, wrong);
        QFETCH(QString, message);
        ExerciseWindow* lesson = session->Open(kind);
        session->messages.Take();
        // The wrong answers fall in the ten questions since the previous checkpoint, one on each
        // and the rest on the last, so the earlier checkpoints pass.
        for (int k = 1; k < before; ++k) {
            // Negative for questions before the last ten, which get no wrong answers. For before =
            // 21 it is 0 at question 11 and 9 at question 20.
            const int sinceCheckpoint = k - (before - 10);
            if (sinceCheckpoint >= 0) {
                int here = sinceCheckpoint < wrong ? 1 : 0;
                // The nine earlier questions take at most one wrong answer each, so the last one
                // takes what is left: 13 wrong gives 9 + 4, and 8 wrong gives 8 + 0. Changing one
                // of the two formulas without the other breaks the total.
                if (k == before - 1)
                    here = std::max(0, wrong - 9);
                for (int i = 0; i < here; ++i)
                    PUPIL(PupilSession::AnswerWrong(lesson));
            }
            PUPIL(PupilSession::AnswerRight(lesson));
        }
        // An empty message marks a row at the limit: the question asked for is up and the wrong
        // count is kept, since passing a checkpoint does not reset it.
        if (message.isEmpty()) {
            QVERIFY(session->messages.texts.isEmpty());
            QCOMPARE(PupilSession::QuestionOnScreen(lesson), before);
            QCOMPARE(Text(lesson, "Label6"), QStringLiteral("Λανθασμένες  =  %1").arg(wrong));
            return;
        }
        QCOMPARE(session->messages.Take(), QStringList{message});
        QCOMPARE(PupilSession::QuestionOnScreen(lesson), 1);
        QCOMPARE(Text(lesson, "Label1"),
                 QStringLiteral("Το σύμβολο του στοιχείου υδρογόνου είναι:"));
        QCOMPARE(Text(lesson, "Label2"), QStringLiteral("Σωστές  =  0"));
        QCOMPARE(Text(lesson, "Label3"), QStringLiteral("Προσπάθειες 0"));
        QCOMPARE(Text(lesson, "Label4"), QStringLiteral("ΕΡΩΤΗΣΗ  1"));
        QCOMPARE(Text(lesson, "Label6"), QStringLiteral("Λανθασμένες  =  0"));
        QCOMPARE(Text(lesson, "Label5"), QStringLiteral("Καλή επιτυχία"));
        // The right answer that led here armed the timer; its tick still comes, once.
        PUPIL(PupilSession::TickTimer(lesson));
        QCOMPARE(Text(lesson, "Label5"), QStringLiteral("  "));
        QVERIFY(!PupilSession::TimerArmed(lesson));
    }

    // The expected figure is 100 * (35 - wrong) / 35, rounded to the nearest whole number. Four
    // wrong give 31/35 = 88.57, hence 89, where cutting off would give 88. It isn't held at zero:
    // 50 wrong give -15/35, hence -43.
    void finalPercentages_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("percent");
        const std::pair<int, const char*> choice[] = {{0, "100"}, {1, "97"}, {4, "89"},  {5, "86"},
                                                      {12, "66"}, {35, "0"}, {50, "-43"}};
        for (auto [wrong, percent] : choice)
            QTest::addRow("Form1 %d wrong", wrong) << 0 << wrong << QString(percent);
        const std::pair<int, const char*> typed[] = {
            {1, "97"}, {7, "80"}, {13, "63"}, {35, "0"}, {40, "-14"}};
        for (auto [wrong, percent] : typed)
            QTest::addRow("Form2 %d wrong", wrong) << 1 << wrong << QString(percent);
    }
    // The first 31 questions are answered without a mistake, so the three checkpoints see a wrong
    // count of zero and cannot restart the lesson. That is what lets rows with more than 12 wrong
    // reach the final message.
    void finalPercentages() {
        QFETCH(int, kind);
        QFETCH(int, wrong);
        QFETCH(QString, percent);
        ExerciseWindow* lesson = session->Open(kind);
        session->messages.Take();
        for (int k = 1; k <= 35; ++k) {
            if (k == 32) // past the last checkpoint, where wrong answers have no limit
                for (int i = 0; i < wrong; ++i)
                    PUPIL(PupilSession::AnswerWrong(lesson));
            PUPIL(PupilSession::AnswerRight(lesson));
        }
        QCOMPARE(session->messages.Take(), QStringList{said::Final + percent + "%"});
        QCOMPARE(Text(lesson, "Label6"), QStringLiteral("Λανθασμένες  =  %1").arg(wrong));
    }

    void wrongAnswersCountAndKeepTheQuestion_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("nothing ticked") << 0;
        QTest::newRow("empty box") << 1;
    }
    // Pressing with no answer given counts as a wrong attempt. The second press shows that the
    // counters go on counting and that the question stays; a wrong answer arms no timer, so its
    // text remains.
    void wrongAnswersCountAndKeepTheQuestion() {
        QFETCH(int, kind);
        ExerciseWindow* lesson = session->Open(kind);
        for (int press = 1; press <= 2; ++press) {
            PUPIL(PupilSession::Press(lesson));
            QCOMPARE(Text(lesson, "Label3"), QStringLiteral("Προσπάθειες %1").arg(press));
            QCOMPARE(Text(lesson, "Label6"), QStringLiteral("Λανθασμένες  =  %1").arg(press));
            QCOMPARE(Text(lesson, "Label2"), QStringLiteral("Σωστές  =  0"));
            QCOMPARE(Text(lesson, "Label5"), QStringLiteral("λάθος ξαναπροσπάθησε"));
            QCOMPARE(PupilSession::QuestionOnScreen(lesson), 1);
            QVERIFY(!PupilSession::TimerArmed(lesson));
        }
    }

    void typedAnswerIsComparedExactly_data() { AddTypedAnswersForHydrogen(); }
    // Checks one typed text against question 1. A right one moves on to question 2, a wrong one
    // stays at question 1 with the text left in the box.
    void typedAnswerIsComparedExactly() {
        QFETCH(QString, typed);
        QFETCH(bool, right);
        ExerciseWindow* lesson = session->Open(1);
        PUPIL(PupilSession::TypeAnswer(lesson, typed));
        PUPIL(PupilSession::Press(lesson));
        // The flag turns into 1 or 0, so a right answer expects Correct() 1 and Wrong() 0, and a
        // wrong answer the reverse.
        QCOMPARE(lesson->Correct(), qint16(right));
        QCOMPARE(lesson->Wrong(), qint16(!right));
        QCOMPARE(PupilSession::QuestionOnScreen(lesson), right ? 2 : 1);
        if (!right) // kept for correction
            QCOMPARE(Find<QLineEdit>(lesson, "Text1")->text(), typed);
    }

    // Question 4 expects the Latin letter O, U+004F. The Greek capital omicron, U+039F, looks the
    // same on screen but must count as wrong, so the comparison may not fold look-alike letters
    // together.
    void greekOmicronIsNotTheLatinO() {
        ExerciseWindow* lesson = session->Open(1);
        for (int k = 1; k < 4; ++k)
            PUPIL(PupilSession::AnswerRight(lesson));
        PUPIL(PupilSession::TypeAnswer(lesson, "\u039F"));
        PUPIL(PupilSession::Press(lesson));
        QCOMPARE(lesson->Wrong(), qint16(1));
        PUPIL(PupilSession::TypeAnswer(lesson, "O"));
        PUPIL(PupilSession::Press(lesson));
        QCOMPARE(PupilSession::QuestionOnScreen(lesson), 5);
    }

    void typedLessonJudgesTheOldTextWithinTheSecond() {
        // The next question is up at once while "H" is still in the box; the tick empties it.
        ExerciseWindow* lesson = session->Open(1);
        PUPIL(PupilSession::TypeAnswer(lesson, "H"));
        PUPIL(PupilSession::Press(lesson));
        QCOMPARE(PupilSession::QuestionOnScreen(lesson), 2);
        QCOMPARE(Find<QLineEdit>(lesson, "Text1")->text(), QStringLiteral("H"));
        // Nothing new was typed, so this press judges the old "H" against question 2 and fails.
        PUPIL(PupilSession::Press(lesson));
        QCOMPARE(Text(lesson, "Label5"), QStringLiteral("λάθος ξαναπροσπάθησε"));
        // The tick still pending from question 1 comes after the wrong answer and blanks that text
        // too: it clears the label and the box whatever they hold by then.
        PUPIL(PupilSession::TickTimer(lesson));
        QCOMPARE(Text(lesson, "Label5"), QStringLiteral("  "));
        QVERIFY(Find<QLineEdit>(lesson, "Text1")->text().isEmpty());
    }

    // In kind 0 the right answer to question 18 has its own text, with spaces around it, and arms
    // no timer. In the second row the timer is armed all the same, because the tick from question
    // 17 has not come yet.
    void question18_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("tickFrom17Pending");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("armed");
        QTest::newRow("Form1 keeps its text") << 0 << false << " σωστά  " << false;
        QTest::newRow("Form1 blanked by 17's tick") << 0 << true << " σωστά  " << true;
        QTest::newRow("Form2 as any other") << 1 << false << "σωστά" << true;
    }
    void question18() {
        QFETCH(int, kind);
        QFETCH(bool, tickFrom17Pending);
        QFETCH(QString, text);
        QFETCH(bool, armed);
        ExerciseWindow* lesson = session->Open(kind);
        for (int k = 1; k <= 17; ++k)
            PUPIL(PupilSession::AnswerRight(lesson));
        // One tick is enough after seventeen right answers, since they share a single timer. With
        // it out of the way, an armed timer after question 18 can only come from question 18
        // itself, as the kind 1 row expects.
        if (!tickFrom17Pending)
            PUPIL(PupilSession::TickTimer(lesson));
        PUPIL(PupilSession::AnswerRight(lesson)); // question 18
        QCOMPARE(Text(lesson, "Label5"), text);
        QCOMPARE(PupilSession::TimerArmed(lesson), armed);
        QCOMPARE(PupilSession::QuestionOnScreen(lesson), 19);
        // Only the first row gets here. With no tick due, just another press can change the text,
        // and the option still ticked from question 18 is wrong for question 19.
        if (!armed) {
            // Stays while question 19 is up, until the next press replaces it.
            PUPIL(PupilSession::Press(lesson));
            QCOMPARE(Text(lesson, "Label5"), QStringLiteral("λάθος ξαναπροσπάθησε"));
        }
    }

    // The text is compared with its case: questions 2 and 3 of kind 0 begin with a capital sigma,
    // while question 1 and the kind 1 rows use a small one.
    void rightAnswerTexts_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("text");
        QTest::newRow("Form1 q1") << 0 << 1 << "σωστά";
        QTest::newRow("Form1 q2") << 0 << 2 << "Σωστά";
        QTest::newRow("Form1 q3") << 0 << 3 << "Σωστά";
        QTest::newRow("Form2 q2") << 1 << 2 << "σωστά";
        QTest::newRow("Form2 q3") << 1 << 3 << "σωστά";
    }
    void rightAnswerTexts() {
        QFETCH(int, kind);
        QFETCH(int, question);
        QFETCH(QString, text);
        ExerciseWindow* lesson = session->Open(kind);
        for (int k = 1; k < question; ++k)
            PUPIL(PupilSession::AnswerRight(lesson));
        PUPIL(PupilSession::AnswerRight(lesson));
        QCOMPARE(Text(lesson, "Label5"), text);
    }

    // Moving to the next question doesn't clear the ticked option. After question 23 Option2 is
    // still ticked, so a press without a new choice is judged by it.
    void optionTicksCarryOver() {
        ExerciseWindow* lesson = session->Open(0);
        for (int k = 1; k <= 23; ++k)
            PUPIL(PupilSession::AnswerRight(lesson));
        // Question 24's right position is 2 as well: pressing at once is right.
        QVERIFY(Find<QRadioButton>(lesson, "Option2")->isChecked());
        PUPIL(PupilSession::Press(lesson));
        QCOMPARE(PupilSession::QuestionOnScreen(lesson), 25);
        QCOMPARE(lesson->Wrong(), qint16(0));
    }

    void restartKeepsTheTickedOption() {
        // Question 10's right option is Option2, also question 1's: right at once after it.
        ExerciseWindow* lesson = session->Open(0);
        // Five wrong answers on question 1 are one above the first limit of 4, so the tenth right
        // answer causes the restart.
        for (int i = 0; i < 5; ++i)
            PUPIL(PupilSession::AnswerWrong(lesson));
        for (int k = 1; k <= 10; ++k)
            PUPIL(PupilSession::AnswerRight(lesson));
        QCOMPARE(session->messages.Take(), QStringList{said::Restart5});
        QVERIFY(Find<QRadioButton>(lesson, "Option2")->isChecked());
        PUPIL(PupilSession::Press(lesson));
        QCOMPARE(PupilSession::QuestionOnScreen(lesson), 2);
    }

    // A restart must clear the wrong count as well as the question number. Nine wrong answers
    // carried over would exceed the first limit of 4, and the second run would restart at question
    // 11 instead of ending with 100%.
    void wrongAnswersBeforeARestartDoNotCount() {
        ExerciseWindow* lesson = session->Open(1);
        session->messages.Take();
        for (int k = 1; k <= 20; ++k) {
            if (k == 11) // past the first checkpoint, nine are too many for the second
                for (int i = 0; i < 9; ++i)
                    PUPIL(PupilSession::AnswerWrong(lesson));
            PUPIL(PupilSession::AnswerRight(lesson));
        }
        QCOMPARE(session->messages.Take(), QStringList{said::Restart6});
        for (int k = 1; k <= 35; ++k)
            PUPIL(PupilSession::AnswerRight(lesson));
        QCOMPARE(session->messages.Take(), QStringList{said::Final + "100%"});
    }

    void closingDuringTheSecondDropsTheTick_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("how");
        QTest::newRow("Form1 close box") << 0 << "close box";
        QTest::newRow("Form1 exit item") << 0 << "μνΑΕ";
        QTest::newRow("Form2 close box") << 1 << "close box";
        QTest::newRow("Form2 exit item") << 1 << "μνΑΕ";
    }
    // Closes the lesson while the tick of a right answer is pending, by either way out, then opens
    // it again to see that the new window starts afresh.
    void closingDuringTheSecondDropsTheTick() {
        QFETCH(int, kind);
        QFETCH(QString, how);
        ExerciseWindow* lesson = session->Open(kind);
        PUPIL(PupilSession::AnswerRight(lesson));
        // QPointer lets the test follow the timer past the window's end: first it must be disarmed
        // while the object still exists, then it must be destroyed together with the window.
        QPointer<OneShotTimer> timer = Find<OneShotTimer>(lesson, "Timer1");
        QVERIFY(timer && timer->IsArmed());
        if (how == QLatin1String("close box"))
            QVERIFY(lesson->close());
        else
            QVERIFY(Trigger(lesson, how));
        QVERIFY(!timer->IsArmed()); // nothing can fire before the deletion runs
        RunDeferredDeletes();
        QVERIFY(!timer);
        QCOMPARE(OpenWindowNames(), QStringList{"Form01"});

        ExerciseWindow* again = session->Open(kind);
        QVERIFY(again);
        QCOMPARE(Text(again, "Label4"), QStringLiteral("ΕΡΩΤΗΣΗ  1"));
        QCOMPARE(Text(again, "Label3"), QStringLiteral("Προσπάθειες 0"));
        QCOMPARE(Text(again, "Label5"), QStringLiteral("Καλή επιτυχία"));
        QVERIFY(!PupilSession::TimerArmed(again));
    }

    void launchingAnOpenLessonChangesNothing_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("Form1") << 0 << QStringList{};
        QTest::newRow("Form2 repeats the notice") << 1 << QStringList{said::Notice};
    }
    // Opening a lesson that is already open must return the same window with its progress. One
    // right and one wrong answer first give it a state that a reload would lose: question 2, two
    // attempts and the wrong-answer text.
    void launchingAnOpenLessonChangesNothing() {
        QFETCH(int, kind);
        QFETCH(QStringList, messages);
        ExerciseWindow* lesson = session->Open(kind);
        PUPIL(PupilSession::AnswerRight(lesson));
        PUPIL(PupilSession::AnswerWrong(lesson));
        session->messages.Take();
        QCOMPARE(session->Open(kind), lesson);
        QCOMPARE(session->messages.Take(), messages);
        QCOMPARE(PupilSession::QuestionOnScreen(lesson), 2);
        QCOMPARE(Text(lesson, "Label3"), QStringLiteral("Προσπάθειες 2"));
        QCOMPARE(Text(lesson, "Label5"), QStringLiteral("λάθος ξαναπροσπάθησε"));
        // The main window and the one lesson; a third would mean that a second copy was opened.
        QCOMPARE(OpenWindows().size(), 2);
    }

    void symbolLessonOpensOnlyAfterTheNoticesOk() {
        // Replace() hands back the handler it removes. It is kept so that the recording one can be
        // put back afterwards.
        MessageBox::Handler scripted = MessageBox::Replace({}); // the real box
        ModalCloser closer;
        // Starts as true so that the test also fails if the callback is never run.
        bool existedUnderNotice = true;
        closer.beforeOk = [&] { existedUnderNotice = session->program.Find<Form2>() != nullptr; };
        ExerciseWindow* lesson = session->Open(1);
        // Put back before the first check, because a failing QVERIFY returns at once and would
        // leave the real box in use.
        MessageBox::Replace(scripted);
        QVERIFY(closer.Fired());
        QCOMPARE(closer.text, said::Notice);
        QVERIFY(!existedUnderNotice);
        QVERIFY(lesson && lesson->isVisible());
    }

    // Both counters must stop at 32767 and not wrap. The 32770 clicks go three past that; a
    // wrapped 16-bit count would be -32766 and would slip under the limit of 4 at the first
    // checkpoint.
    void countersStopAtTheLargest16BitValue() {
        ExerciseWindow* lesson = session->Open(0);
        auto* check = Find<QPushButton>(lesson, "command1");
        for (int i = 0; i < 32770; ++i)
            check->click(); // nothing ticked: wrong every time
        QCOMPARE(Text(lesson, "Label6"), QStringLiteral("Λανθασμένες  =  32767"));
        QCOMPARE(Text(lesson, "Label3"), QStringLiteral("Προσπάθειες 32767"));
        // Far above every checkpoint: the lesson restarts instead of finishing.
        for (int k = 1; k <= 10; ++k)
            PUPIL(PupilSession::AnswerRight(lesson));
        QCOMPARE(session->messages.Take(), QStringList{said::Restart5});
        QCOMPARE(lesson->Wrong(), qint16(0));
    }

    // With the wrong count stopped at 32767 the formula gives 100 * (35 - 32767) / 35, about
    // -93520, which 16 bits can't hold. The result expected is the lowest 16-bit value, -32768,
    // not a wrapped number.
    void percentageOfAHugeWrongCountStaysIn16Bits() {
        ExerciseWindow* lesson = session->Open(1);
        session->messages.Take();
        // Leads past the last checkpoint to question 32, so the flood of wrong answers reaches the
        // final percentage instead of causing a restart.
        for (int k = 1; k <= 31; ++k)
            PUPIL(PupilSession::AnswerRight(lesson));
        auto* check = Find<QPushButton>(lesson, "Command32");
        for (int i = 0; i < 32770; ++i)
            check->click();
        for (int k = 32; k <= 35; ++k)
            PUPIL(PupilSession::AnswerRight(lesson));
        QCOMPARE(session->messages.Take(), QStringList{said::Final + "-32768%"});
    }
};

// Supplies main() with the application object that widgets need, and runs the private slots as
// tests in the order they are declared. The .moc file is included below because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(TestLessons)
#include "tst_lessons.moc"
