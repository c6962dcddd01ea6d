// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MessageBox.h"
#include "Zoom.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>

class QPointingDevice;

// As Qt's QTRY_ macros: the event loop runs until the condition holds (Qt's five seconds at
// most), then the check tells what was seen. Built on QTest::qWaitFor because from Qt 6.7 on the
// QTRY_ macros narrow their time-out to int inside the macro, which -Wconversion rejects.
#define WAIT_COMPARE(actual, expected)                                                             \
    do {                                                                                           \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); });                             \
        QCOMPARE(actual, expected);                                                                \
    } while (false)
#define WAIT_VERIFY2(condition, message) WAIT_VERIFY2_WITHIN(condition, message, 5000)
// For a condition that is seen through other programs (the compositor, the X server, a screen
// grab), whose turns a busy machine hands out slowly: a longer bound, not a stretch to wait.
#define WAIT_VERIFY2_WITHIN(condition, message, milliseconds)                                      \
    do {                                                                                           \
        (void)QTest::qWaitFor([&] { return bool(condition); }, milliseconds);                      \
        QVERIFY2(condition, message);                                                              \
    } while (false)
#define WAIT_VERIFY(condition) WAIT_VERIFY2(condition, #condition)

// Drops the headless platform's warnings about what it cannot do to windows.
void QuietHeadlessWarnings();

// Stands in for the message box: records each text and returns at once, as if OK was pressed.
// An optional reaction runs while the "box" is up, to act as the event loop would meanwhile.
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    QStringList texts;
    std::function<void(const QString&)> whileShown;

    QStringList Take() { return std::exchange(texts, {}); }

private:
    MessageBox::Handler previous;
};

// Closes the next real modal box with OK from inside its event loop and remembers what it
// showed. Tests assert Fired(): a box that never came is a failure, not a silent pass.
class ModalCloser {
public:
    ModalCloser();
    bool Fired() const { return fired; }
    QString text, caption;
    int buttons = 0;
    bool hadIcon = true;
    // The window the box stands over, and whether the window system is told so (the box's
    // transient parent), which keeps it above that window and no other.
    QString parentWindow;
    bool transientForParent = false;
    // Runs while the box is up, before OK is pressed.
    std::function<void()> beforeOk;

private:
    void Poll();
    QObject context; // its going cancels the polls still queued
    bool fired = false;
    int polls = 0;
};

// Our own top-level windows that are still alive (menus and tool tips excluded).
QList<QWidget*> OpenWindows();
QStringList OpenWindowNames();

// Deletes whatever a test left open and runs pending deletions.
void DestroyAllWindows();
void RunDeferredDeletes();

template <class T = QWidget> T* Find(const QObject* parent, const QString& name) {
    return parent ? parent->findChild<T*>(name) : nullptr;
}

// Triggers a menu item by its name, as a click on it would.
bool Trigger(const QWidget* window, const QString& actionName);

// Types text key by key, as a keyboard with the right layout would, Greek letters included.
void Type(QWidget* widget, const QString& text);

// The touch screen of the finger tests, one device for all of them as a real screen is.
QPointingDevice* TouchScreen();

// Puts text on the clipboard and tells whether it holds it. On Qt's windows platform the
// clipboard is the session's, which another program may hold open a moment (under Wine, seen
// right after a suite that pasted thousands of times): the text is put there again until it holds.
bool PutOnClipboard(const QString& text);

QWidget* WindowNamed(const QString& name);

// Runs the program's event loop with the given first step, until something ends the loop.
// Returns the loop's exit code; a loop that does not end within five seconds returns -99.
int RunLoop(const std::function<void()>& firstStep);

// The states the window system tells a window it has given it, from the moment this is made
// on: a compositor answers each state asked of it when it gets round to it, with the size it
// gives; Qt's headless platform answers at once.
class StateAnswers : public QObject {
public:
    explicit StateAnswers(QWidget* window);
    void Forget() { answers.clear(); }
    // Whether the last answer shows the window in the state (normal for Qt::WindowNoState); a
    // window may stay maximised underneath full screen, as the protocols allow.
    bool LastIs(Qt::WindowState state) const;
    QString Told() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static Qt::WindowState ShownAs(Qt::WindowStates state);
    QWindow* handle;
    QList<Qt::WindowStates> answers;
};

// Restores a maximised window, as its title bar would, and waits until the window system has
// answered: a compositor forgets a restore asked for before it has shown the window, and a window
// that takes another size before the answer breaks the protocol. Empty, or what was answered.
QString Restore(QWidget* window);

// The display as the pupil sees it, from ImageMagick's import: the X root window, which under
// weston (tests/wayland/desktop.sh) shows its output. Null when import gives none.
QImage ScreenPicture();

// The program's zoom at a percent for as long as it lives; 100 % again afterwards.
class ZoomAt {
public:
    explicit ZoomAt(int percent) { Zoom::SetPercent(percent); }
    ~ZoomAt() { Zoom::Reset(); }
    ZoomAt(const ZoomAt&) = delete;
    ZoomAt& operator=(const ZoomAt&) = delete;
};
