// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <optional>

// The exercises' arithmetic, kept free of widgets so it can be checked case by case.
class Scoring {
public:
    static constexpr int TestLength = 15;
    static constexpr int LessonLength = 35;

    // Counters are 16-bit; a pupil who presses tens of thousands of times stops the count at
    // the largest value instead of wrapping round to a negative one.
    static qint16 Increment(qint16 counter);

    // 100 x (1 - wrong / questions) in double precision, to the nearest integer with exact
    // halves going to the even neighbour, kept inside the 16-bit range.
    static qint16 SuccessPercent(qint16 wrong, qint16 questions);

    // The lessons' checkpoints stand before questions 11, 21 and 31 with thresholds 4, 8 and
    // 12; a lesson restarts when the wrong answers are strictly above the threshold.
    static std::optional<int> ThresholdBefore(int question);
    static bool MustRestartBefore(int question, qint16 wrong);
    // 0, 1 or 2 for the checkpoints before questions 11, 21 and 31.
    static int CheckpointIndex(int question);

    // The whole part of value x 36, computed in double precision, as a 16-bit number. Only
    // 1..35 name a question; anything else (0, or 36 from a source that returns 1.0) is drawn
    // again.
    static qint16 DrawnIndexFor(float value);
    static bool NamesAQuestion(qint16 drawnIndex) { return drawnIndex >= 1 && drawnIndex <= 35; }
};
