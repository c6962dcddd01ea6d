// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"

// The symbol-writing test: 15 questions drawn at random, answered by typing.
class Form5 : public ExerciseWindow {
    Q_OBJECT
public:
    Form5();
};
