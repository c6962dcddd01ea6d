// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <cstdint>
#include <functional>
#include <random>

// Uniform single-precision values in [0, 1). Its owner seeds it: a test window reseeds it from
// the clock at every load, so constructing one costs no clock reading.
class RandomSource {
public:
    float Next();
    void ReseedFromClock();
    void Seed(std::uint32_t seed);

    // Seam for tests: while a script is installed every source plays it, value by value.
    using Script = std::function<float()>;
    static Script Replace(Script script);

private:
    std::mt19937 engine;
};
