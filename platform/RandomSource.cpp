// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomSource.h"

#include <chrono>
#include <utility>

namespace {
RandomSource::Script& InstalledScript() {
    static RandomSource::Script script;
    return script;
}
} // namespace

float RandomSource::Next() {
    if (const auto& script = InstalledScript())
        return script();
    // The top 24 bits fill a float's mantissa exactly, so the value is never rounded up to 1.
    return float(engine() >> 8) * (1.0f / 16777216.0f);
}

void RandomSource::ReseedFromClock() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
                     std::chrono::system_clock::now().time_since_epoch().count();
    std::seed_seq seeds{std::uint32_t(now), std::uint32_t(std::uint64_t(now) >> 32)};
    engine.seed(seeds);
}

void RandomSource::Seed(std::uint32_t seed) {
    engine.seed(seed);
}

RandomSource::Script RandomSource::Replace(Script script) {
    return std::exchange(InstalledScript(), std::move(script));
}
