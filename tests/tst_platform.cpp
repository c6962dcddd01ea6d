// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"
#include "MessageBox.h"
#include "OneShotTimer.h"
#include "SystemColours.h"
#include "TestSupport.h"
#include "Twips.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>

// Tests, each by itself, the pieces the program's windows rest on: twips conversion, the message
// box, the one-shot timer, system colours and the Arial font. The box tests set up a ModalCloser
// before calling Show, because with a nested loop Show comes back only after OK, so whatever must
// be seen while the box is up is recorded in beforeOk and checked afterwards. The way of waiting,
// the scripted handler and the timer's manual mode are shared by the whole process, so a test that
// changes one puts it back for those that follow.
class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test and every data row, so a box left open fails the test that left it.
    void cleanup() { QVERIFY(QApplication::activeModalWidget() == nullptr); }

    // The rows work at 15 twips to a pixel: 480 / 15 is exactly 32, 492 / 15 = 32.8 gives 33, and
    // 7 / 15 = 0.47 gives 0. The negative row tells rounding from truncation: -32.8 must give -33,
    // not -32.
    void twipsRoundToNearestPixel_data() {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("exact") << 480 << 32;
        QTest::newRow("cell width 32.8") << 492 << 33;
        QTest::newRow("narrow cell 24.8") << 372 << 25;
        QTest::newRow("cell height 40.8") << 612 << 41;
        QTest::newRow("overlap 0.8") << 12 << 1;
        QTest::newRow("below half 7/15") << 7 << 0;
        QTest::newRow("half rounds up 7.5") << 112 << 7;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative") << -492 << -33;
    }
    void twipsRoundToNearestPixel() {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(Twips::ToPixels(twips), pixels);
    }

    void realBoxWaitsForOk() {
        // The step after Show must run only once OK has been pressed inside the box's loop.
        ModalCloser closer;
        bool shownWhileOpen = false;
        closer.beforeOk = [&] { shownWhileOpen = true; };
        const QString text = QStringLiteral(" Το πληκτρολόγιο   πρέπει  να  είναι  στα   Αγγλικά");
        // The checks can follow without waiting, since the nested loop holds Show until the box
        // has closed.
        MessageBox::Show(nullptr, text);
        QVERIFY(closer.Fired());
        QVERIFY(shownWhileOpen);
        QCOMPARE(closer.text, text); // plain text: the runs of spaces survive
        QCOMPARE(closer.caption, QStringLiteral("Ζαρτέλιο"));
        QCOMPARE(closer.buttons, 1);
        QVERIFY(!closer.hadIcon);
    }

    void realBoxIsModalOverItsWindow() {
        QWidget window;
        window.setObjectName(QStringLiteral("FormTest"));
        window.show();
        ModalCloser closer;
        bool blocked = false;
        // Looked up while the box is up, since after Show there is no active modal widget left to
        // ask.
        closer.beforeOk = [&] {
            QWidget* modal = QApplication::activeModalWidget();
            blocked = modal && modal->isModal() && modal->parentWidget() == &window;
        };
        MessageBox::Show(&window, QStringLiteral("x"));
        QVERIFY(closer.Fired());
        QVERIFY(blocked);
    }

    // What follows a message runs once, after OK, in both ways of waiting for it; and not at all
    // when the window the box stood over went before OK.
    void whatFollowsRunsAfterOkOnly_data() {
        QTest::addColumn<bool>("withoutNestedLoop");
        QTest::addColumn<bool>("windowGoes");
        QTest::newRow("nested loop") << false << false;
        QTest::newRow("nested loop, window gone") << false << true;
        QTest::newRow("no nested loop") << true << false;
        QTest::newRow("no nested loop, window gone") << true << true;
    }
    void whatFollowsRunsAfterOkOnly() {
        QFETCH(bool, withoutNestedLoop);
        QFETCH(bool, windowGoes);
        const bool wayBefore = MessageBox::WaitWithoutNestedLoop(withoutNestedLoop);
        // On the heap, so that beforeOk can delete it while the box still stands over it.
        auto* window = new QWidget;
        window->show();
        int runs = 0;
        bool ranBeforeOk = false;
        Qt::WindowModality modality = Qt::NonModal;
        ModalCloser closer;
        closer.beforeOk = [&] {
            ranBeforeOk = runs > 0;
            // Over the whole program, as on the desktop: no other window takes input meanwhile.
            modality = QApplication::activeModalWidget()->windowModality();
            // The box is a child of the window, so it is destroyed along with it, and the step
            // passed to Show must then be dropped: runs stays 0.
            if (windowGoes)
                delete window;
        };
        MessageBox::Show(window, QStringLiteral("x"), [&] { ++runs; });
        // Without a nested loop Show has already returned with the box still up, so the event loop
        // has to be turned here until the closer has fired.
        QTRY_VERIFY(closer.Fired());
        RunDeferredDeletes();
        // Put back ahead of the checks below, because a failing check leaves the function at once.
        MessageBox::WaitWithoutNestedLoop(wayBefore);
        QVERIFY(!ranBeforeOk);
        QCOMPARE(modality, Qt::ApplicationModal);
        QCOMPARE(runs, windowGoes ? 0 : 1);
        if (!windowGoes)
            delete window;
    }

    void seamRecordsAndRestoresTheRealBox() {
        {
            // While this object lives Show only records the text, so no closer is needed; the end
            // of the block brings the real box back.
            ScriptedMessages messages;
            MessageBox::Show(nullptr, QStringLiteral("a"));
            MessageBox::Show(nullptr, QStringLiteral("b"));
            QCOMPARE(messages.texts, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        }
        ModalCloser closer; // with the seam gone the real box is back
        MessageBox::Show(nullptr, QStringLiteral("c"));
        QVERIFY(closer.Fired());
        QCOMPARE(closer.text, QStringLiteral("c"));
    }

    void manualTimerArmsStopsAndFires() {
        // In manual mode no real clock runs and a tick comes only from FireNow, so the counts
        // below are exact.
        OneShotTimer::SetManual(true);
        OneShotTimer timer;
        QSignalSpy ticks(&timer, &OneShotTimer::Tick);
        QVERIFY(!timer.IsArmed());
        // Setting a positive interval is what arms the timer; 0 disarms it, and a negative value
        // is stored as 0.
        timer.SetInterval(1000);
        QVERIFY(timer.IsArmed());
        QCOMPARE(timer.Interval(), 1000);
        timer.FireNow();
        QCOMPARE(ticks.count(), 1);
        QCOMPARE(timer.Interval(), 1000); // the tick's handler stops it, not the tick
        timer.SetInterval(0);
        QVERIFY(!timer.IsArmed());
        timer.SetInterval(-5);
        QCOMPARE(timer.Interval(), 0);
        OneShotTimer::SetManual(false);
    }

    void destroyingOwnerDiscardsPendingTick() {
        // With the real clock: a tick armed for 1 ms must not arrive once its owner is gone.
        auto* owner = new QObject;
        // As a child of owner the timer is deleted with it, which also ends the connection to the
        // lambda.
        auto* timer = new OneShotTimer(owner);
        bool ticked = false;
        QObject::connect(timer, &OneShotTimer::Tick, [&] { ticked = true; });
        timer->SetInterval(1);
        delete owner;
        QTest::qWait(20); // only here: proving a real tick does not come needs real time
        QVERIFY(!ticked);
    }

    void colourRolesAreDistinctAndFollowThePalette() {
        const QList<SystemColour> all{SystemColour::ButtonFace, SystemColour::HighlightText,
                                      SystemColour::AppWorkspace, SystemColour::ThreeDHighlight,
                                      SystemColour::Desktop};
        // A set drops duplicates, so its size matches the list only if no two colours share a
        // role.
        QSet<int> roles;
        for (SystemColour colour : all)
            roles.insert(SystemColours::RoleOf(colour));
        QCOMPARE(roles.size(), all.size());

        QPalette palette;
        // Two different colours, set for all colour groups, so a mixed-up role shows whichever
        // group is read.
        palette.setColor(QPalette::Button, QColor(1, 2, 3));
        palette.setColor(QPalette::Shadow, QColor(4, 5, 6));
        QCOMPARE(SystemColours::Resolve(SystemColour::ButtonFace, palette), QColor(1, 2, 3));
        QCOMPARE(SystemColours::Resolve(SystemColour::Desktop, palette), QColor(4, 5, 6));
    }

    void arialServesGreek_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("italic");
        for (double points : {7.8, 10.2, 10.8, 12.0, 13.8, 16.2})
            QTest::newRow(qPrintable(QString::number(points))) << points << false;
        QTest::newRow("help italic") << 12.0 << true;
    }
    void arialServesGreek() {
        QFETCH(double, points);
        QFETCH(bool, italic);
        const QFont font = Fonts::Arial(points, italic);
        QCOMPARE(font.pointSizeF(), points);
        // QFontInfo describes the font actually matched, which may be another family than the one
        // asked for; hence the family name in the failure message.
        const QFontInfo info(font);
        QCOMPARE(info.italic(), italic);
        QVERIFY2(QFontDatabase::writingSystems(info.family()).contains(QFontDatabase::Greek),
                 qPrintable(info.family()));
        // Every Greek letter of the texts must come from the font itself, not a fallback.
        const QFontMetrics metrics(font);
        for (QChar c :
             QStringLiteral("ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩάέήίόύώϊϋΐΰαβγδεζηθικλμνξοπρστυφχψω"))
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
