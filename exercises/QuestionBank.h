// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseKind.h"

#include <QString>

#include <array>

// One question as the tests pose it; the few places where a window differs are applied by the
// lookups of QuestionBank, not stored here.
struct Question {
    int Number;
    const char* ElementName;
    const char* Symbol;
    std::array<const char*, 6> Candidates;
    int RightPosition;
};

// The fixed 35 questions every exercise window asks, in the order the lessons pose them.
// Numbers are 1..35 and kinds are the four exercise windows; callers never pass anything else.
class QuestionBank {
public:
    static constexpr int Count = 35;

    static const Question& At(int number);

    static QString PromptFor(int number, ExerciseKind kind);
    // Only the multiple-choice windows show candidates.
    static std::array<QString, 6> CandidatesFor(int number, ExerciseKind kind);
    static QString RightAnswerTextFor(int number, ExerciseKind kind);

    static QString SymbolOf(int number);
    static int RightPositionOf(int number);
};
