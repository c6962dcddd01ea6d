// SPDX-License-Identifier: GPL-3.0-or-later
#include "PupilSession.h"

#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

// What only the real modal box shows: what is on screen under it, what the event loop
// delivers while it is up, and that nothing goes on before OK.
class TestModal : public QObject {
    Q_OBJECT
private slots:
    void init() {
        session = std::make_unique<PupilSession>();
        scripted = MessageBox::Replace({}); // the real box from here on
    }
    void cleanup() {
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
        QVERIFY(closer.Fired());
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
        QTest::newRow("no choice") << -1 << "Διάλεξε πρώτα  κάποια κατηγορία"
                                   << "Form01";
        QTest::newRow("notice before the lesson") << 1 << said::Notice << "Form01";
        QTest::newRow("notice over the test") << 3 << said::Notice << "Form5";
    }
    void everyBoxOfTheLaunchStandsOverItsWindow() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, over);
        ModalCloser closer;
        session->Open(kind);
        QVERIFY(closer.Fired());
        QCOMPARE(closer.text, text);
        QCOMPARE(closer.parentWindow, over);
        QVERIFY(closer.transientForParent);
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
        QAccessible::setActive(wasActive);
        QVERIFY(closer.Fired());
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
        QVERIFY(closer.Fired());
        QCOMPARE(closer.text, QStringLiteral(" Το απόλυτο ποσοστό επιτυχία σου ήταν  100%"));
        QCOMPARE(closer.parentWindow, QStringLiteral("Form1"));
        QCOMPARE(underBox, QStringList{"Command35"});
        QCOMPARE(PupilSession::VisibleButtons(lesson), QStringList{"Command36"});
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
};

QTEST_MAIN(TestModal)
#include "tst_modal.moc"
