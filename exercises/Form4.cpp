// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form4.h"

// Selects the design that the shared ExerciseWindow code then runs.
Form4::Form4()
    : ExerciseWindow(exercise_designs::Form4) {}
