// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form5.h"

// Adds no behaviour of its own, just a design for ExerciseWindow.
Form5::Form5()
    : ExerciseWindow(exercise_designs::Form5) {}
