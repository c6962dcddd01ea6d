// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"

// The symbol-writing lesson: 35 questions in order, answered by typing the symbol.
class Form2 : public ExerciseWindow {
    Q_OBJECT
public:
    Form2();
};
