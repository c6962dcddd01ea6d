// SPDX-License-Identifier: GPL-3.0-or-later
#include "OneShotTimer.h"

namespace {
bool manualMode = false;
}

OneShotTimer::OneShotTimer(QObject* parent)
    : QObject(parent) {
    clock.setSingleShot(true);
    connect(&clock, &QTimer::timeout, this, &OneShotTimer::Tick);
}

void OneShotTimer::SetInterval(int milliseconds) {
    interval = milliseconds > 0 ? milliseconds : 0;
    // In manual mode the interval stays recorded while the clock stands still, so IsArmed still
    // answers for a pending tick.
    if (interval == 0 || manualMode) {
        clock.stop();
        return;
    }
    clock.start(interval);
}

void OneShotTimer::SetManual(bool manual) {
    manualMode = manual;
}

bool OneShotTimer::IsManual() {
    return manualMode;
}

void OneShotTimer::FireNow() {
    // Stopping the clock first keeps an armed one from ticking a second time.
    clock.stop();
    emit Tick();
}
