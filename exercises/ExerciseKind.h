// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The position of an entry in the main window's exercise chooser; None when nothing is chosen.
enum class ExerciseKind : qint16 {
    None = -1,
    MultipleChoiceLesson = 0,
    SymbolLesson = 1,
    MultipleChoiceTest = 2,
    SymbolTest = 3,
};
