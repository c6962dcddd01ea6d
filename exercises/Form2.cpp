// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form2.h"

// Differs from its sibling windows solely in the design handed over.
Form2::Form2()
    : ExerciseWindow(exercise_designs::Form2) {}
