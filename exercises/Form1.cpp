// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"

// Supplies only the design; questions, scoring and timing run in ExerciseWindow.
Form1::Form1()
    : ExerciseWindow(exercise_designs::Form1) {}
