// SPDX-License-Identifier: GPL-3.0-or-later
#include "PupilSession.h"

#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

// What only the real modal box shows: what is on screen under it, what the event loop
// delivers while it is up, and that nothing goes on before OK. Each test runs twice: with the
// box's own nested loop, as on the desktop, and without one, as in a browser, where Show returns
// at once and what follows the box waits for OK.
class TestModal : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() {
        QTest::addColumn<bool>("withoutNestedLoop");
        QTest::newRow("nested loop") << false;
        QTest::newRow("no nested loop") << true;
    }
    void init() {
        QFETCH_GLOBAL(bool, withoutNestedLoop);
        wayBefore = MessageBox::WaitWithoutNestedLoop(withoutNestedLoop);
        session = std::make_unique<PupilSession>();
        scripted = MessageBox::Replace({}); // the real box from here on
    }
    void cleanup() {
        MessageBox::WaitWithoutNestedLoop(wayBefore);
        MessageBox::Replace(scripted);
        session.reset();
        RunDeferredDeletes();
        QVERIFY(OpenWindows().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void restartMessageOverTheLessonThenQuestionOne() {
        ExerciseWindow* lesson = session->Open(0);
        for (int i = 0; i < 5; ++i)
            PUPIL(PupilSession::AnswerWrong(lesson));
        for (int k = 1; k <= 9; ++k)
            PUPIL(PupilSession::AnswerRight(lesson));

        ModalCloser closer;
        QStringList underBox;
        QString blankedUnderBox;
        closer.beforeOk = [&] {
            // The lesson as it stood when the checkpoint stopped it, question 10 answered.
            underBox << PupilSession::LabelText(lesson, "Label4")
                     << PupilSession::LabelText(lesson, "Label5")
                     << PupilSession::VisibleButtons(lesson).join(u',');
            // The feedback second ends while the box is up: its tick is delivered there.
            PupilSession::TickTimer(lesson);
            blankedUnderBox = PupilSession::LabelText(lesson, "Label5");
        };
        PUPIL(PupilSession::AnswerRight(lesson)); // question 10: the checkpoint
        QVERIFY(QTest::qWaitFor([&] { return closer.Fired(); }));
        QCOMPARE(closer.text, said::Restart5);
        QCOMPARE(closer.parentWindow, QStringLiteral("Form1"));
        QVERIFY(closer.transientForParent);
        QCOMPARE(underBox, (QStringList{"ΕΡΩΤΗΣΗ  10", "σωστά", "Command10"}));
        QCOMPARE(blankedUnderBox, QStringLiteral("  "));
        // After OK: question 1, all counters at 0, and the tick already spent.
        QCOMPARE(PupilSession::QuestionOnScreen(lesson), 1);
        QCOMPARE(PupilSession::LabelText(lesson, "Label4"), QStringLiteral("ΕΡΩΤΗΣΗ  1"));
        QCOMPARE(PupilSession::LabelText(lesson, "Label6"), QStringLiteral("Λανθασμένες  =  0"));
        QCOMPARE(PupilSession::LabelText(lesson, "Label5"), QStringLiteral("Καλή επιτυχία"));
        QVERIFY(!PupilSession::TimerArmed(lesson));
    }

    // Each box of the main window stands over the window it speaks for: the no-choice message
    // and the notice before the lesson over the main window, the notice after the test over
    // the test. A compositor keeps a box above that window only.
    void everyBoxOfTheLaunchStandsOverItsWindow_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("over");
        // The windows open while the box is up, and after OK: the lesson opens only after it.
        QTest::addColumn<QStringList>("underBox");
        QTest::addColumn<QStringList>("afterOk");
        const QStringList main{"Form01"};
        QTest::newRow("no choice") << -1 << "Διάλεξε πρώτα  κάποια κατηγορία"
                                   << "Form01" << main << main;
        QTest::newRow("notice before the lesson")
            << 1 << said::Notice << "Form01" << main << QStringList{"Form01", "Form2"};
        QTest::newRow("notice over the test")
            << 3 << said::Notice << "Form5" << QStringList{"Form01", "Form5"}
            << QStringList{"Form01", "Form5"};
    }
    void everyBoxOfTheLaunchStandsOverItsWindow() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, over);
        QFETCH(QStringList, underBox);
        QFETCH(QStringList, afterOk);
        ModalCloser closer;
        QStringList openUnderBox;
        closer.beforeOk = [&] { openUnderBox = OpenWindowNames(); };
        session->Open(kind);
        QVERIFY(QTest::qWaitFor([&] { return closer.Fired(); }));
        QCOMPARE(closer.text, text);
        QCOMPARE(closer.parentWindow, over);
        QVERIFY(closer.transientForParent);
        QCOMPARE(openUnderBox, underBox);
        QCOMPARE(OpenWindowNames(), afterOk);
    }

    // A screen reader reads the box's text as the label of its OK button: Orca shows it so on
    // the braille line with OK, and speaks it once, between the title and OK, for the label names
    // the button as its buddy and no longer counts among the box's loose labels. The interfaces
    // are made as the box is built, as with a screen reader listening.
    void theTextLabelsTheOkButtonForScreenReaders_data() {
        everyBoxOfTheLaunchStandsOverItsWindow_data();
    }
    void theTextLabelsTheOkButtonForScreenReaders() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        const bool wasActive = QAccessible::isActive();
        QAccessible::setActive(true);
        ModalCloser closer;
        QString okName;
        QAccessible::Role okRole = QAccessible::NoRole;
        QStringList okLabels, textLabels;
        closer.beforeOk = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QAccessibleInterface* ok =
                QAccessible::queryAccessibleInterface(box->button(QMessageBox::Ok));
            okName = ok->text(QAccessible::Name);
            okRole = ok->role();
            for (const auto& [label, relation] : ok->relations(QAccessible::Label))
                okLabels << label->text(QAccessible::Name);
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(
                box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
            for (const auto& [labelled, relation] : shown->relations(QAccessible::Labelled))
                textLabels << labelled->text(QAccessible::Name);
        };
        session->Open(kind);
        const bool fired = QTest::qWaitFor([&] { return closer.Fired(); });
        QAccessible::setActive(wasActive);
        QVERIFY(fired);
        QCOMPARE(okName, QStringLiteral("OK"));
        QCOMPARE(okRole, QAccessible::Button);
        QCOMPARE(okLabels, QStringList{text});
        QCOMPARE(textLabels, QStringList{"OK"});
    }

    void finalMessageWaitsWithTheLastCheckButtonShown() {
        ExerciseWindow* lesson = session->Open(0);
        for (int k = 1; k <= 34; ++k)
            PUPIL(PupilSession::AnswerRight(lesson));
        ModalCloser closer;
        QStringList underBox;
        closer.beforeOk = [&] { underBox = PupilSession::VisibleButtons(lesson); };
        PUPIL(PupilSession::AnswerRight(lesson));
        QVERIFY(QTest::qWaitFor([&] { return closer.Fired(); }));
        QCOMPARE(closer.text, QStringLiteral(" Το απόλυτο ποσοστό επιτυχία σου ήταν  100%"));
        QCOMPARE(closer.parentWindow, QStringLiteral("Form1"));
        QCOMPARE(underBox, QStringList{"Command35"});
        QCOMPARE(PupilSession::VisibleButtons(lesson), QStringList{"Command36"});
    }

    void testClosesOnlyAfterItsFinalMessage() {
        ExerciseWindow* test = session->Open(2);
        for (int i = 0; i < 15; ++i)
            session->randomValues.push_back(Draws(12));
        PUPIL(PupilSession::Press(test));
        for (int i = 0; i < 14; ++i) {
            PUPIL(PupilSession::AnswerRight(test));
            PUPIL(PupilSession::TickTimer(test));
        }
        PUPIL(PupilSession::AnswerWrong(test));
        PUPIL(PupilSession::AnswerRight(test));
        ModalCloser closer;
        bool openUnderMessage = false;
        closer.beforeOk = [&] { openUnderMessage = session->program.Find<Form4>() != nullptr; };
        QPointer<ExerciseWindow> guard = test;
        PUPIL(PupilSession::TickTimer(test));
        QVERIFY(QTest::qWaitFor([&] { return closer.Fired(); }));
        QCOMPARE(closer.text, said::Final + "93%");
        QCOMPARE(closer.parentWindow, QStringLiteral("Form4"));
        QVERIFY(openUnderMessage);
        RunDeferredDeletes();
        QVERIFY(!guard);
    }

    void exitOfTheMainWindowEndsEverythingWithoutAMessage() {
        ExerciseWindow* lesson = session->Open(0);
        PUPIL(PupilSession::AnswerRight(lesson)); // a tick pending, a lesson under way
        ModalCloser closer;
        const int code = RunLoop([&] { Trigger(session->Main(), QStringLiteral("μνΑΕ")); });
        QCOMPARE(code, 0);
        QVERIFY(!closer.Fired());
        RunDeferredDeletes();
        QVERIFY(OpenWindows().isEmpty());
    }

private:
    std::unique_ptr<PupilSession> session;
    MessageBox::Handler scripted;
    bool wayBefore = false;
};

QTEST_MAIN(TestModal)
#include "tst_modal.moc"
