// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AccessibleWindow.h"

class QLabel;

// The author window: one paragraph about the program and its makers.
class Form02 : public AccessibleWindow {
    Q_OBJECT
public:
    Form02();

    void Load() override;

    static QString Caption();
    static QString AuthorParagraph();

private:
    QLabel* Label1;
};
