// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

// The program's one kind of message: modal, no icon, a single OK button, the program's title as
// caption. What follows the message is handed over as `then`, which runs once the pupil has
// pressed OK: on the desktop inside Show, after the box's own loop; in a browser, which has no
// nested loop to wait in, after Show has returned. Either way nothing of it runs before OK, and
// none of it runs if the window the box stands over has gone meanwhile.
class MessageBox {
public:
    using Handler = std::function<void(QWidget* over, const QString& text)>;

    static void Show(QWidget* over, const QString& text, const std::function<void()>& then = {});

    // Seam for tests: while a handler is installed it replaces the real box. An empty handler
    // brings the real box back. Returns the handler that was installed before.
    static Handler Replace(Handler handler);

    // Seam for tests: the browser's way (no nested loop) on any platform. Returns the way before.
    static bool WaitWithoutNestedLoop(bool without);
};
