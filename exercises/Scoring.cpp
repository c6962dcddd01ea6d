// SPDX-License-Identifier: GPL-3.0-or-later
#include "Scoring.h"

#include <cmath>
#include <limits>

// Does the exercises' arithmetic without keeping state: counters that stop at 32767, a rounded
// percentage, the restart rule and the mapping of a random value to a question number. Callers
// hold the counts and pass them in.
qint16 Scoring::Increment(qint16 counter) {
    return counter == std::numeric_limits<qint16>::max() ? counter : qint16(counter + 1);
}

qint16 Scoring::SuccessPercent(qint16 wrong, qint16 questions) {
    // 1 wrong of 15 gives 93.33, so 93; 0 of 0 gives NaN and returns 0.
    const double percent = 100.0 * (1.0 - double(wrong) / double(questions));
    if (std::isnan(percent))
        return 0;
    // nearbyint rounds to nearest with ties to even in the default rounding mode.
    const double rounded = std::nearbyint(percent);
    constexpr double low = std::numeric_limits<qint16>::min();
    constexpr double high = std::numeric_limits<qint16>::max();
    // Clamped before the cast, since converting an out-of-range double is undefined.
    return qint16(rounded < low ? low : rounded > high ? high : rounded);
}

std::optional<int> Scoring::ThresholdBefore(int question) {
    switch (question) {
    case 11:
        return 4;
    case 21:
        return 8;
    case 31:
        return 12;
    default:
        return std::nullopt;
    }
}

bool Scoring::MustRestartBefore(int question, qint16 wrong) {
    const std::optional<int> threshold = ThresholdBefore(question);
    return threshold && wrong > *threshold;
}

int Scoring::CheckpointIndex(int question) {
    return (question - 11) / 10;
}

qint16 Scoring::DrawnIndexFor(float value) {
    const double whole = std::floor(double(value) * 36.0);
    if (!(whole >= -1.0 && whole <= 36.0)) // NaN and far-off values from a broken source
        return -1;
    // 0.5 gives 18; 0.02 gives 0, which NamesAQuestion rejects.
    return qint16(whole);
}
