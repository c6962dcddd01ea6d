// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuKeys.h"
#include "PupilSession.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <memory>
#include <utility>
#include <vector>

// F10, and Alt pressed and released alone, put the keyboard on the menu bar of every window
// that has one, every time; the keys go through the window system as a keyboard's do.
namespace {
void Settle() {
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

QWidget* Activated(QWidget* window) {
    window->activateWindow();
    Settle();
    return QApplication::activeWindow();
}

void MenuKey(QWidget* window, const QString& key) {
    if (key == QLatin1String("F10")) {
        QTest::keyClick(window->windowHandle(), Qt::Key_F10);
    } else {
        QTest::keyPress(window->windowHandle(), Qt::Key_Alt);
        QTest::keyRelease(window->windowHandle(), Qt::Key_Alt);
    }
    Settle();
}

QMenuBar* BarOf(QWidget* window) {
    return static_cast<QMainWindow*>(window)->menuBar();
}

// The menu bar has the keyboard, on its first menu.
bool OnMenuBar(QWidget* window) {
    QMenuBar* bar = BarOf(window);
    return QApplication::focusWidget() == bar && bar->activeAction() &&
           bar->activeAction()->text() == QStringLiteral("Αρχείο");
}

// Like a screen reader's bridge: holds back every key as it happens, and posts a copy of each
// once the reader lets it go, after a round trip that lasts longer than a key press.
class HoldBack : public QObject {
public:
    void LetGo() {
        for (auto& [receiver, copy] : std::exchange(held, {}))
            if (receiver)
                QCoreApplication::postEvent(receiver, copy.release());
        Settle();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!event->spontaneous() ||
            (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        held.emplace_back(
            receiver, std::make_unique<QKeyEvent>(key->type(), key->key(), key->modifiers(),
                                                  key->nativeScanCode(), key->nativeVirtualKey(),
                                                  key->nativeModifiers(), key->text()));
        return true;
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QKeyEvent>>> held;
};

// The program's own filter, found among the application's children.
QObject* MenuKeysFilter() {
    for (QObject* child : qApp->children())
        if (dynamic_cast<MenuKeys*>(child))
            return child;
    return nullptr;
}
} // namespace

class TestMenuKeys : public SessionTest {
    Q_OBJECT
private slots:
    void everyMenuBarEveryTime_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("key");
        for (const char* window : {"Form01", "Form03", "Form02", "Form1", "Form2", "Form4"})
            for (const char* key : {"F10", "Alt"})
                QTest::addRow("%s, %s", window, key) << window << key;
    }
    void everyMenuBarEveryTime() {
        QFETCH(QString, window);
        QFETCH(QString, key);
        QWidget* shown = Open(window);
        QVERIFY(shown);
        QCOMPARE(Activated(shown), shown);
        // The help and author windows hold nothing that takes the focus.
        QWidget* before = QApplication::focusWidget();
        QVERIFY(before != BarOf(shown));
        for (int time = 1; time <= 3; ++time) {
            MenuKey(shown, key);
            QVERIFY2(OnMenuBar(shown), qPrintable(QStringLiteral("press %1").arg(time)));
            if (time == 3) { // the same key again gives the keyboard back
                MenuKey(shown, key);
            } else {
                QTest::keyClick(shown->windowHandle(), Qt::Key_Escape);
                Settle();
            }
            QCOMPARE(BarOf(shown)->activeAction(), nullptr);
            if (before)
                QCOMPARE(QApplication::focusWidget(), before);
        }
    }

    void noMenuBarNoChange_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("F10") << "F10";
        QTest::newRow("Alt") << "Alt";
    }
    void noMenuBarNoChange() {
        QFETCH(QString, key);
        QWidget* test = Open(QStringLiteral("Form5"));
        QCOMPARE(Activated(test), test);
        QWidget* before = QApplication::focusWidget();
        MenuKey(test, key);
        QCOMPARE(QApplication::focusWidget(), before);
    }

    void altWithAnotherKeyIsNoMenuKey() {
        Form01* main = session->Main();
        QCOMPARE(Activated(main), main);
        QWidget* before = QApplication::focusWidget();
        QTest::keyPress(main->windowHandle(), Qt::Key_Alt);
        QTest::keyClick(main->windowHandle(), Qt::Key_Right, Qt::AltModifier);
        QTest::keyRelease(main->windowHandle(), Qt::Key_Alt);
        Settle();
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(BarOf(main)->activeAction(), nullptr);
    }

    // Arrows, Return and Escape work on the menu bar as usual.
    void arrowsAndReturnThere() {
        Form01* main = session->Main();
        QCOMPARE(Activated(main), main);
        MenuKey(main, QStringLiteral("F10"));
        QTest::keyClick(main->windowHandle(), Qt::Key_Right);
        QCOMPARE(BarOf(main)->activeAction()->text(), QStringLiteral("Βοήθεια"));
        QTest::keyClick(main->windowHandle(), Qt::Key_Down);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->activeAction()->objectName(), QStringLiteral("μνΒΠπ"));
        QTest::keyClick(menu->windowHandle(), Qt::Key_Return);
        Settle();
        QVERIFY(WindowNamed(QStringLiteral("Form03")));

        ExerciseWindow* lesson = session->Open(0);
        QCOMPARE(Activated(lesson), lesson);
        MenuKey(lesson, QStringLiteral("Alt"));
        QTest::keyClick(lesson->windowHandle(), Qt::Key_Down);
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->activeAction()->objectName(), QStringLiteral("μνΑΕ"));
        QTest::keyClick(menu->windowHandle(), Qt::Key_Return);
        Settle();
        RunDeferredDeletes();
        QVERIFY(!session->program.Find<Form1>());
    }

    // A screen reader's bridge hands each key on again later; the toolkit's own Alt handling
    // saw Alt twice there and turned the menu bar on and straight off again. Whichever sees a
    // key first, the bridge or the program, each key counts once.
    void keysHeldBackByAScreenReaderCountOnce_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("bridgeFirst");
        for (const char* key : {"F10", "Alt"}) {
            QTest::addRow("%s, bridge sees keys first", key) << key << true;
            QTest::addRow("%s, program sees keys first", key) << key << false;
        }
    }
    void keysHeldBackByAScreenReaderCountOnce() {
        QFETCH(QString, key);
        QFETCH(bool, bridgeFirst);
        Form01* main = session->Main();
        QCOMPARE(Activated(main), main);
        QWidget* before = QApplication::focusWidget();
        QObject* program = MenuKeysFilter();
        QVERIFY(program);
        HoldBack bridge;
        qApp->installEventFilter(&bridge); // the filter installed last sees events first
        if (!bridgeFirst) {
            qApp->removeEventFilter(program);
            qApp->installEventFilter(program);
        }
        MenuKey(main, key);
        bridge.LetGo();
        QVERIFY(OnMenuBar(main));
        MenuKey(main, key);
        bridge.LetGo();
        QCOMPARE(QApplication::focusWidget(), before);
        qApp->removeEventFilter(&bridge);
    }

private:
    QWidget* Open(const QString& name) {
        Form01* main = session->Main();
        if (name == QLatin1String("Form01"))
            return main;
        if (name == QLatin1String("Form03") || name == QLatin1String("Form02")) {
            Trigger(main, name == QLatin1String("Form03") ? QStringLiteral("μνΒΠπ")
                                                          : QStringLiteral("μνΒΠδ"));
            return WindowNamed(name);
        }
        return session->Open(int(QStringList{"Form1", "Form2", "Form4", "Form5"}.indexOf(name)));
    }
};

QTEST_MAIN(TestMenuKeys)
#include "tst_menukeys.moc"
