#pragma once

// The window timer of a running simulation ticks every frame interval truncated to whole
// milliseconds, and every tick advances the simulation by exactly that interval, however late
// the tick arrives.

// frameInterval (seconds) * 1000, truncated toward zero. Intervals that are negative or not a
// number give 0; longer than the timer can hold gives the largest interval it can.
int timerIntervalMs(float frameInterval);

// Simulated seconds per tick: the timer interval in seconds (0.033 for the default interval).
float tickFrameStep(float frameInterval);

// The period the window timer actually runs at: the interval, but at least 1 ms, since a 0 ms
// timer fires as fast as the event loop turns and keeps the processor busy for nothing.
int timerPeriodMs(float frameInterval);
