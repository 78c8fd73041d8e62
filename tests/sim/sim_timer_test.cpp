#include <climits>
#include <cmath>
#include <gtest/gtest.h>

#include "sim/sim_timer.h"

namespace {

TEST(SimTimer, IntervalIsTruncatedToMillisecondsAndEachTickAdvancesByIt) {
    struct Case {
        float frameInterval;
        int ms;
        int period; // what the timer runs at
        float step;
    };
    const Case cases[] = {
        {0.033333331f, 33, 33, 0.033f}, // the default
        {0.1f, 100, 100, 0.1f},
        {0.0166f, 16, 16, 0.016f},
        {0.0009f, 0, 1, 0.0f}, // ticks redraw without advancing, but not in a busy loop
        {-0.5f, 0, 1, 0.0f},
        {NAN, 0, 1, 0.0f},
        {1e10f, INT_MAX, INT_MAX, static_cast<float>(INT_MAX * 0.001)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timerIntervalMs(c.frameInterval), c.ms) << c.frameInterval;
        EXPECT_EQ(timerPeriodMs(c.frameInterval), c.period) << c.frameInterval;
        EXPECT_EQ(tickFrameStep(c.frameInterval), c.step) << c.frameInterval;
    }
}

} // namespace
