// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Form01.h"
#include "Form02.h"
#include "Form03.h"
#include "Form1.h"
#include "Form2.h"
#include "Form4.h"
#include "Form5.h"
#include "Icons.h"

#include <QPointer>
#include <tuple>
#include <type_traits>

// Owns the show operation: every window exists at most once; showing a closed window creates
// it, runs its load step and shows it; showing an open one changes nothing in it. A window
// deletes itself when closed, and its slot here empties with it.
class Program {
public:
    Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    // Whatever is still open goes without running any closing step.
    ~Program();

    void Start() { Show<Form01>(); }

    template <class W> W* Show();
    template <class W> W* Find() const { return std::get<QPointer<W>>(windows).data(); }

    // Ends the program at once: every window goes, none runs a closing step.
    void EndAtOnce();

private:
    std::tuple<QPointer<Form01>, QPointer<Form02>, QPointer<Form03>, QPointer<Form1>,
               QPointer<Form2>, QPointer<Form4>, QPointer<Form5>>
        windows;
};

template <class W> W* Program::Show() {
    QPointer<W>& slot = std::get<QPointer<W>>(windows);
    if (slot) {
        slot->raise();
        slot->activateWindow();
        return slot;
    }
    W* window;
    if constexpr (std::is_constructible_v<W, Program&>)
        window = new W(*this);
    else
        window = new W;
    slot = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(std::is_same_v<W, Form01> ? Icons::Main() : Icons::Shared());
    window->Load();
    window->Present();
    return window;
}
