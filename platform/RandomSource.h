// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <cstdint>
#include <functional>
#include <random>

// Uniform single-precision values in [0, 1), reseeded from the clock when a test opens.
class RandomSource {
public:
    RandomSource();

    float Next();
    void ReseedFromClock();
    void Seed(std::uint32_t seed);

    // Seam for tests: while a script is installed every source plays it, value by value.
    using Script = std::function<float()>;
    static Script Replace(Script script);

private:
    std::mt19937 engine;
};
