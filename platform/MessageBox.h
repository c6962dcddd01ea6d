// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

// The program's one kind of message: modal, no icon, a single OK button, the program's title as
// caption. Show returns only once the pupil has pressed OK.
class MessageBox {
public:
    using Handler = std::function<void(QWidget* over, const QString& text)>;

    static void Show(QWidget* over, const QString& text);

    // Seam for tests: while a handler is installed it replaces the real box. An empty handler
    // brings the real box back. Returns the handler that was installed before.
    static Handler Replace(Handler handler);
};
