// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <deque>

class QKeyEvent;
class QWidget;

// F10, and Alt pressed and released alone, put the keyboard on the menu bar of the active
// window, as on the desktop; the same key again, or Escape, takes it back. The toolkit's own
// Alt handling is replaced: a screen reader's bridge holds every key back and posts a copy once
// the reader has seen it, and the toolkit, seeing Alt twice, turned the menu bar on and at once
// off again. Here each key counts once, whichever of the two arrives first.
//
// Both keys act when they are released, as Alt always did. A screen reader that reads the keys
// from the window system itself (Orca 48 does) reads a press at the same time as the program;
// in a window where no control has the keyboard it then takes whatever has the focus by then as
// its new place without a word, and a menu bar put on at the press of F10 was never heard.
class MenuKeys : public QObject {
public:
    // Installs the one application-wide filter; called by every window that has a menu bar.
    static void Enable();

    // Puts the keyboard on the window's menu bar, or takes it back. False without a menu bar.
    static bool Toggle(QWidget* window);

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    MenuKeys() { clock.start(); }

    // A key event that a screen reader's bridge posts again after this filter saw it as it
    // happened does not count twice.
    bool IsCopy(const QEvent* event);
    // Alt alone and F10; true when the key was taken here.
    bool KeyCounts(QWidget* window, const QKeyEvent* key);

    struct Seen {
        QEvent::Type type;
        int key;
        quint32 scanCode;
        qint64 at;
    };
    std::deque<Seen> seen; // key events as they happened, oldest first, for the last second
    QElapsedTimer clock;
    // The window where F10, or Alt alone, went down with no other key after it yet.
    QPointer<QWidget> pressed;
    int pressedKey = 0;
    const QEvent* lastSeen = nullptr; // the last key as it happened, until it reaches a control
};
