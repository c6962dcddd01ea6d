// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QWindow>
#include <utility>

namespace {
bool synthesising = false;

QWidget* WindowOf(QObject* receiver) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowHandle() == receiver)
            return window;
    return QApplication::activeWindow();
}

QMenuBar* MenuBarOf(QWidget* window) {
    auto* main = qobject_cast<QMainWindow*>(window);
    auto* bar = main ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    return bar && bar->isVisible() && !bar->actions().isEmpty() ? bar : nullptr;
}

Qt::KeyboardModifiers Modifiers(const QKeyEvent* key) {
    return key->modifiers() & ~Qt::KeypadModifier;
}
} // namespace

void MenuKeys::Enable() {
    static MenuKeys* const filter = [] {
        auto* keys = new MenuKeys;
        keys->setParent(qApp); // goes with the application
        qApp->installEventFilter(keys);
        return keys;
    }();
    Q_UNUSED(filter);
}

bool MenuKeys::Toggle(QWidget* window) {
    QMenuBar* bar = MenuBarOf(window);
    if (!bar)
        return false;
    if (!bar->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, bar)) {
        // A style without a keyboard mode on the menu bar: open the first menu instead.
        bar->setActiveAction(bar->actions().constFirst());
        return true;
    }
    // In a window where no control holds the keyboard (the help window has only text), the
    // window itself takes it before the menu bar does, so that leaving the menu bar gives it back
    // there, and the screen reader hears that the keyboard is back in the window. Otherwise the
    // menu bar kept it, unseen, and the screen reader, still on the menu's title, said nothing
    // when the next key put the keyboard on the same title again.
    QWidget* focus = QApplication::focusWidget();
    const bool entering = focus != bar || !bar->activeAction();
    if (entering && (!focus || focus == bar) && window->isActiveWindow())
        window->setFocus(Qt::MenuBarFocusReason);
    // The menu bar enters and leaves its keyboard mode on exactly this pair of events. (A key
    // event of Alt itself reports Alt among its modifiers when it is made without it.)
    synthesising = true;
    QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
    synthesising = false;
    return true;
}

bool MenuKeys::IsCopy(const QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    const qint64 now = clock.elapsed();
    while (!seen.empty() && now - seen.front().at > 1000)
        seen.pop_front();
    if (event->spontaneous()) {
        seen.push_back({event->type(), key->key(), key->nativeScanCode(), now});
        lastSeen = event;
        return false;
    }
    // Copies come in the order of their originals; an original with no copy was kept by the
    // screen reader.
    while (!seen.empty()) {
        const Seen original = seen.front();
        seen.pop_front();
        if (original.type == event->type() && original.key == key->key() &&
            original.scanCode == key->nativeScanCode())
            return true;
    }
    return false;
}

bool MenuKeys::KeyCounts(QWidget* window, const QKeyEvent* key) {
    if (pressed && key->key() == pressedKey && key->isAutoRepeat())
        return pressedKey == Qt::Key_F10; // held down: still the one press
    if (key->type() == QEvent::KeyRelease) {
        if (pressed && key->key() == pressedKey)
            Toggle(std::exchange(pressed, nullptr));
        return false;
    }
    pressed = nullptr;
    if (key->key() == Qt::Key_Alt && (Modifiers(key) & ~Qt::AltModifier) == Qt::NoModifier &&
        !key->isAutoRepeat()) {
        pressed = window;
        pressedKey = Qt::Key_Alt;
    } else if (key->key() == Qt::Key_F10 && Modifiers(key) == Qt::NoModifier &&
               !key->isAutoRepeat() && MenuBarOf(window)) {
        pressed = window;
        pressedKey = Qt::Key_F10;
        return true; // the menu bar's key, answered on its release
    }
    return false;
}

bool MenuKeys::eventFilter(QObject* receiver, QEvent* event) {
    if (synthesising)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The menu bar's own Alt handling never sees Alt.
        return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Keys count where they first arrive, at the window; from there the window hands them to
        // a control. One that reaches a control as it happened was not held back, so no copy of
        // it will come.
        if (!receiver->isWindowType()) {
            if (event == std::exchange(lastSeen, nullptr) && !seen.empty())
                seen.pop_back();
            return false;
        }
        if (IsCopy(event))
            return false;
        const bool taken = KeyCounts(WindowOf(receiver), static_cast<QKeyEvent*>(event));
        if (taken && event->spontaneous() && !seen.empty()) // taken here: nothing follows
            seen.pop_back();
        return taken;
    }
    case QEvent::MouseButtonPress:
        pressed = nullptr;
        return false;
    default:
        return false;
    }
}
