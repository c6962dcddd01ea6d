// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"

// The multiple-choice test: 15 questions drawn at random, answered by ticking.
class Form4 : public ExerciseWindow {
    Q_OBJECT
public:
    Form4();
};
