/*
 * Truncates a frame interval to whole milliseconds in one place, so step and period agree from 1
 * ms up.
 */
#include "sim/sim_timer.h"

#include <limits>

int timerIntervalMs(float frameInterval) {
    const float ms = frameInterval * 1000;
    if (!(ms >= 0.0f)) {
        return 0;
    }
    // As a float the int limit rounds up to 2^31, so >= is needed: 2^31 itself would overflow the
    // cast.
    if (ms >= static_cast<float>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(ms);
}

float tickFrameStep(float frameInterval) {
    return static_cast<float>(timerIntervalMs(frameInterval) * 0.001);
}

int timerPeriodMs(float frameInterval) {
    const int ms = timerIntervalMs(frameInterval);
    return ms < 1 ? 1 : ms;
}
