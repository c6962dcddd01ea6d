// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"

// The multiple-choice lesson: 35 questions in order, answered by ticking one of six symbols.
class Form1 : public ExerciseWindow {
    Q_OBJECT
public:
    Form1();
};
