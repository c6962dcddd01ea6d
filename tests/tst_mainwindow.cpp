// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"
#include "TestSupport.h"
#include "Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// Two spaces follow πρώτα. Both tests that use this text compare it exactly, so tidying it to one
// space would make it a different message.
const QString NoChoice = QStringLiteral("Διάλεξε πρώτα  κάποια κατηγορία");

// A missing label yields a marker such as "<no Label8>" instead of a null dereference, so the
// comparison fails with the name of the label that was not found.
QString TextOf(const QWidget* window, const QString& name) {
    const auto* label = Find<QLabel>(window, name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // The scripted messages exist before the program starts, which lets a test claim that starting
    // up showed no message.
    void init() {
        messages = std::make_unique<ScriptedMessages>();
        program = std::make_unique<Program>();
        program->Start();
        main = program->Find<Form01>();
        // A failure here keeps the test function from running, so the tests can use main without
        // checking it again.
        QVERIFY(main);
    }
    // The program goes first and the messages after it, so the scripted messages are still in
    // place while the program is torn down. The window check comes last because windows may still
    // be waiting for their deferred deletion until RunDeferredDeletes has run.
    void cleanup() {
        program.reset();
        messages.reset();
        RunDeferredDeletes();
        QVERIFY2(OpenWindows().isEmpty(), qPrintable(OpenWindowNames().join(u',')));
        // A modal window left behind would block input to the windows of the next test.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void startShowsTheMainWindowAlone() {
        QCOMPARE(OpenWindowNames(), QStringList{QStringLiteral("Form01")});
        QVERIFY(main->isVisible());
        // The state is a set of flags, so the maximized bit is tested on its own rather than
        // comparing the whole value.
        QVERIFY(main->windowState() & Qt::WindowMaximized);
        // Only the two ends of the title are checked; what stands between the parentheses is left
        // open.
        QVERIFY(main->windowTitle().startsWith(QStringLiteral("ΖΑΡΤΕΛΙΟ   (")));
        QVERIFY(main->windowTitle().endsWith(u')'));
        // 8892 × 6372 twips: from the left legends to group 18, from the title to the actinides.
        QCOMPARE(main->ClientSize(), QSize(593, 425));
        QVERIFY(!main->windowIcon().isNull());
        // QIcon may return a pixmap smaller than the size asked for but does not scale one up, so
        // getting the full 72 pixels shows that the icon really offers that size.
        QCOMPARE(main->windowIcon().pixmap(72, 72).size(), QSize(72, 72));
        QVERIFY(messages->texts.isEmpty());
    }

    // Restored, the client area holds every control whole, with nothing to spare on the right
    // or at the bottom: the noble gases are not cut off.
    void restoredClientAreaJustHoldsEveryControl() {
        // Restore reports trouble as text, and an empty string means success, so its result
        // doubles as the failure message.
        const QString restored = Restore(main);
        QVERIFY2(restored.isEmpty(), qPrintable(restored));
        // The window system may deliver the new size only after the restore request has returned,
        // so the comparison waits for it instead of reading the size once.
        WAIT_COMPARE(main->Client()->size(), main->ClientSize());
        const QRect area = main->Client()->rect();
        // Starts as a null rectangle. Uniting it with the first control gives just that control's
        // geometry, so the origin is not counted unless a control really lies there.
        QRect reach;
        // Only direct children have their geometry in the client area's coordinates. A nested
        // widget, such as the line edit inside the combo box, is placed relative to its own
        // parent.
        for (QWidget* control :
             main->Client()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(area.contains(control->geometry()), qPrintable(control->objectName()));
            reach |= control->geometry();
        }
        // QRect::right() is left + width - 1, so for a client area 593 pixels wide both sides are
        // 592.
        QCOMPARE(reach.right(), area.right());
        QCOMPARE(reach.bottom(), area.bottom());
        QCOMPARE(reach.topLeft(), QPoint(0, 0));
        QVERIFY(area.contains(Find<QWidget>(main, "Command118")->geometry()));
        QVERIFY(area.contains(Find<QWidget>(main, "Label24")->geometry()));
    }

    void chooserListsTheFourKindsWithNothingChosen() {
        auto* combo = Find<QComboBox>(main, QStringLiteral("Combo1"));
        QVERIFY(combo);
        QVERIFY(combo->isEditable());
        // An editable combo box can show text that belongs to no entry: the index stays -1 while
        // the line edit holds the prompt.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->currentText(), QStringLiteral("Είδος εξάσκησης"));
        const QStringList expected{
            QStringLiteral("Εκμάθηση με ερωτήσεις πολλαπλής επιλογής"),
            QStringLiteral("Εκμάθηση στη γραφή των συμβόλων των στοιχείων"),
            QStringLiteral("Test πολλαπλής επιλογής"),
            QStringLiteral("Test στη γραφή των συμβόλων των στοιχείων"),
        };
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        QCOMPARE(entries, expected);
        // Greek capital tau looks just like a Latin T but is another character, so a mix-up would
        // not be visible in the expected list above.
        QVERIFY(entries[2].startsWith(QLatin1String("Test "))); // Latin letters
        // The fractional size needs pointSizeF(), as pointSize() gives whole numbers only.
        QCOMPARE(combo->font().pointSizeF(), 10.2);
        QCOMPARE(combo->geometry(), Twips::Rect(1320, 600, 4572, 324));
        auto* find = Find<QPushButton>(main, QStringLiteral("cmdEyresh"));
        QCOMPARE(find->text(), QStringLiteral("Εύρεση"));
        QCOMPARE(find->geometry(), Twips::Rect(2040, 1080, 2292, 372));
        QCOMPARE(find->font().pointSizeF(), 12.0);
    }

    void menusCarryTheirCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("file") << "μνΑ"
                              << "Αρχείο";
        QTest::newRow("exit") << "μνΑΕ"
                              << "Έξοδος";
        QTest::newRow("help") << "μνΒ"
                              << "Βοήθεια";
        QTest::newRow("about program") << "μνΒΠπ"
                                       << "Πληροφορίες για το πρόγραμμα";
        QTest::newRow("about makers") << "μνΒΠδ"
                                      << "Ποιος το δημιούργησε";
    }
    void menusCarryTheirCaptions() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        // A name may belong to a submenu, whose caption is its title, or to a plain action, whose
        // caption is its text. The submenu is tried first, and a name that matches neither fails
        // the row with that name as the message.
        if (auto* menu = Find<QMenu>(main, name))
            QCOMPARE(menu->title(), caption);
        else if (auto* action = Find<QAction>(main, name))
            QCOMPARE(action->text(), caption);
        else
            QFAIL(qPrintable(name));
    }

    void findWithoutChoiceOnlyAsks_data() {
        QTest::addColumn<QString>("typed");
        // An empty string means that nothing is typed and the prompt stays in the box.
        QTest::newRow("untouched") << QString();
        QTest::newRow("typed text") << "Test";
        // The same text as the third entry. It must still count as no choice, because the index
        // decides and not the text.
        QTest::newRow("typed an entry without choosing it") << "Test πολλαπλής επιλογής";
    }
    void findWithoutChoiceOnlyAsks() {
        QFETCH(QString, typed);
        auto* combo = Find<QComboBox>(main, QStringLiteral("Combo1"));
        if (!typed.isEmpty()) {
            combo->lineEdit()->clear();
            Type(combo->lineEdit(), typed);
        }
        QCOMPARE(combo->currentIndex(), -1);
        // Kept so that the check after the click can show that asking for a choice leaves the
        // user's text alone.
        const QString shown = combo->currentText();
        QTest::mouseClick(Find<QPushButton>(main, QStringLiteral("cmdEyresh")), Qt::LeftButton);
        QCOMPARE(messages->Take(), QStringList{NoChoice});
        QCOMPARE(OpenWindowNames(), QStringList{QStringLiteral("Form01")});
        QCOMPARE(combo->currentText(), shown);
        QCOMPARE(combo->currentIndex(), -1);
    }

    void noChoiceMessageUsesTheRealBox() {
        messages.reset(); // the real box from here on
        // A modal box holds up the click until it is closed, so the closer has to be ready
        // beforehand. It also keeps the text and caption, which can no longer be read from the box
        // afterwards.
        ModalCloser closer;
        QTest::mouseClick(Find<QPushButton>(main, QStringLiteral("cmdEyresh")), Qt::LeftButton);
        QVERIFY(closer.Fired());
        QCOMPARE(closer.text, NoChoice);
        QCOMPARE(closer.caption, QStringLiteral("Ζαρτέλιο"));
        // Puts the scripted messages back for the rest of the run. If a check above returns early,
        // messages stays null, which cleanup accepts and the next init replaces.
        messages = std::make_unique<ScriptedMessages>();
    }

    void helpWindowShowsItsParagraphsInOrder() {
        QVERIFY(Trigger(main, QStringLiteral("μνΒΠπ")));
        Form03* help = program->Find<Form03>();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(help->windowTitle().startsWith(QStringLiteral("Πληροφορίες για το πρόγραμμα  (")));
        QCOMPARE(help->ClientSize(), Twips::Size(8868, 6480));
        QVERIFY(!help->windowIcon().isNull());

        QList<QLabel*> labels = help->Client()->findChildren<QLabel*>();
        // findChildren returns the labels in object tree order, so they are sorted by height on
        // the window to get the reading order. Label8 stands between Label5 and Label6, which its
        // number alone would not suggest.
        std::sort(labels.begin(), labels.end(),
                  [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
        QStringList order;
        for (QLabel* label : labels)
            order << label->objectName();
        QCOMPARE(order, (QStringList{"Label1", "Label2", "Label3", "Label4", "Label5", "Label8",
                                     "Label6", "Label7"}));
        // The stack covers the client area to its bottom edge.
        QCOMPARE(labels.last()->geometry().bottom() + 1, help->ClientSize().height());
        for (QLabel* label : labels) {
            QCOMPARE(label->x(), 0);
            // The labels are 24 twips wider than the 8868 of the window's client area, so they
            // reach past its right edge and leave no strip uncovered.
            QCOMPARE(label->width(), Twips::ToPixels(8892));
            QVERIFY(label->font().italic());
            QCOMPARE(label->font().pointSizeF(), 12.0);
            QVERIFY(label->wordWrap());
            QVERIFY(label->autoFillBackground());
        }
        QCOMPARE(TextOf(help, QStringLiteral("Label8")),
                 QStringLiteral("  Αν επίλέξεις κάποιο Test Θα σου υποβληθούν 15 ερωτήσεις με "
                                "τυχαία σειρά"));
        QCOMPARE(TextOf(help, QStringLiteral("Label2")),
                 QStringLiteral("    Στον περιοδικό πίνακα μπορείς περνώντας το ποντίκι πάνω από "
                                "το σύμβολο των στοιχείων να διαβάζεις την ονομασία τους . "));
        QVERIFY(TextOf(help, QStringLiteral("Label6"))
                    .endsWith(QStringLiteral("Cr,Zn ,He,Li,Ne,Ar,As,Xe,U,Au,Pt,")));
        QVERIFY(TextOf(help, QStringLiteral("Label7")).endsWith(QStringLiteral("@example.org")));
        for (QLabel* label : labels)
            QVERIFY2(!label->text().isEmpty(), qPrintable(label->objectName()));
    }

    void authorWindowShowsOneParagraph() {
        QVERIFY(Trigger(main, QStringLiteral("μνΒΠδ")));
        Form02* author = program->Find<Form02>();
        QVERIFY(author);
        QVERIFY(author->windowTitle().startsWith(QStringLiteral("Πληροφορίες για το πρόγραμμα (")));
        QCOMPARE(author->ClientSize(), Twips::Size(5232, 4428));
        const QString text = TextOf(author, QStringLiteral("Label1"));
        QVERIFY(!text.contains(u'\n'));
        // The wording is left free and only its length is bounded; a failure prints the actual
        // number of characters.
        QVERIFY2(text.size() >= 350 && text.size() <= 450,
                 qPrintable(QString::number(text.size())));
        auto* label = Find<QLabel>(author, QStringLiteral("Label1"));
        QCOMPARE(label->geometry(), Twips::Rect(480, 360, 4332, 3732));
        QCOMPARE(label->font().pointSizeF(), 10.8);
        QCOMPARE(author->windowIcon().cacheKey() == main->windowIcon().cacheKey(), false);
    }

    // A window opened again, another window of the flask and the main window of a program
    // started again show the very icon and hand the platform the very pixmaps of the first:
    // Qt caches an icon's pixmaps at the platform's sizes by the pixmap they come from, so a
    // new drawing for each window filled that cache with copies (seen on Qt's windows
    // platform, which asks every window for its 16 and 32 pixel icons).
    void windowsOpenedAgainShareTheirIcon() {
        // Equal cache keys mean the same shared image data, not merely images that look alike. The
        // icon is compared together with its pixmaps at both sizes.
        const auto pixmaps = [](const QWidget* window) {
            return QList<qint64>{window->windowIcon().cacheKey(),
                                 window->windowIcon().pixmap(16, 16).cacheKey(),
                                 window->windowIcon().pixmap(32, 32).cacheKey()};
        };
        QVERIFY(Trigger(main, QStringLiteral("μνΒΠπ")));
        const QList<qint64> flask = pixmaps(program->Find<Form03>());
        QVERIFY(Trigger(program->Find<Form03>(), QStringLiteral("μνΑΕ")));
        RunDeferredDeletes();
        // Makes sure that the first help window is really gone, so that the next opening builds a
        // new one and the comparison is not made with the same window.
        QVERIFY(!program->Find<Form03>());
        QVERIFY(Trigger(main, QStringLiteral("μνΒΠπ")));
        QCOMPARE(pixmaps(program->Find<Form03>()), flask);
        QVERIFY(Trigger(main, QStringLiteral("μνΒΠδ")));
        QCOMPARE(pixmaps(program->Find<Form02>()), flask);

        const QList<qint64> table = pixmaps(main);
        QVERIFY(table != flask);
        // The new program is built before the assignment destroys the old one. From here until it
        // is looked up again, main points to a window of the old program.
        program = std::make_unique<Program>();
        RunDeferredDeletes();
        program->Start();
        main = program->Find<Form01>();
        QVERIFY(main);
        QCOMPARE(pixmaps(main), table);
    }

    void showingAnOpenWindowChangesNothing_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("help") << "μνΒΠπ"
                              << "Form03";
        QTest::newRow("author") << "μνΒΠδ"
                                << "Form02";
    }
    void showingAnOpenWindowChangesNothing() {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QVERIFY(Trigger(main, item));
        QWidget* first = WindowNamed(window);
        QVERIFY(first);
        QCOMPARE(first->objectName(), window);
        auto* label = Find<QLabel>(first, QStringLiteral("Label1"));
        const QString original = label->text();
        label->setText(QStringLiteral("marked")); // stands for anything changed since opening

        QVERIFY(Trigger(main, item));
        // Two windows: the main window and the one asked for twice.
        QCOMPARE(OpenWindows().count(), 2);
        QCOMPARE(label->text(), QStringLiteral("marked")); // same window, not loaded again

        QVERIFY(Trigger(first, QStringLiteral("μνΑΕ")));
        RunDeferredDeletes();
        QCOMPARE(OpenWindowNames(), QStringList{QStringLiteral("Form01")});

        QVERIFY(Trigger(main, item));
        QWidget* again = WindowNamed(window);
        QVERIFY(again);
        // The new window shows the text as first loaded, so the "marked" of the closed one has not
        // carried over.
        QCOMPARE(Find<QLabel>(again, QStringLiteral("Label1"))->text(), original);
    }

    void exitEndsEveryWindowAtOnce() {
        QVERIFY(Trigger(main, QStringLiteral("μνΒΠπ")));
        QVERIFY(Trigger(main, QStringLiteral("μνΒΠδ")));
        QCOMPARE(OpenWindows().count(), 3);
        // The event loop ends: the program is over, not just its windows.
        QCOMPARE(RunLoop([&] { QVERIFY(Trigger(main, QStringLiteral("μνΑΕ"))); }), 0);
        RunDeferredDeletes();
        QVERIFY(OpenWindows().isEmpty());
        // The main window has been deleted by now, so main must not be used any more in this test.
        QVERIFY(!program->Find<Form01>());
        QVERIFY(messages->texts.isEmpty());
    }

    void closingTheMainWindowLeavesTheOthers() {
        QVERIFY(Trigger(main, QStringLiteral("μνΒΠπ")));
        QStringList leftAfterMain;
        // The inner lambda runs after the outer one has returned. Its reference to leftAfterMain
        // stays valid because RunLoop does not return before the loop has ended.
        const int code = RunLoop([&] {
            main->close();
            // Runs only if the loop is still going once the main window is gone.
            QTimer::singleShot(0, [&] {
                // If closing the main window ended the loop, this would not run, the list would
                // stay empty and the last comparison would fail.
                leftAfterMain = OpenWindowNames();
                program->Find<Form03>()->close(); // the last window ends the program
            });
        });
        QCOMPARE(code, 0);
        QCOMPARE(leftAfterMain, QStringList{QStringLiteral("Form03")});
    }

    void infoWindowExitClosesOnlyItself() {
        QVERIFY(Trigger(main, QStringLiteral("μνΒΠπ")));
        QVERIFY(Trigger(main, QStringLiteral("μνΒΠδ")));
        // Info windows and the main window use the same item name for exit, so the window passed
        // to Trigger decides which one is meant: from the main window it ends the program, from
        // here it closes one window.
        QVERIFY(Trigger(program->Find<Form03>(), QStringLiteral("μνΑΕ")));
        RunDeferredDeletes();
        QCOMPARE(OpenWindowNames(),
                 (QStringList{QStringLiteral("Form01"), QStringLiteral("Form02")}));
    }

private:
    // Members are destroyed in reverse order, so the program goes before the messages here too, as
    // in cleanup.
    std::unique_ptr<ScriptedMessages> messages;
    std::unique_ptr<Program> program;
    // Not owned: the window belongs to the running program, and init looks it up anew for each
    // test.
    Form01* main = nullptr;
};

// Supplies a main function that creates the QApplication the windows need. The moc output is
// included below it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
