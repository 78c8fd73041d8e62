#pragma once

#include <chrono>
#include <functional>

class Simulation;

// A run of a scene in frames of equal length, as `kestrel-cli simulate` and the Python module
// both step it: the same cutting of seconds into frames, the same frame times, the same calls,
// so that both give bit for bit the same states.

// More frames than this are not a simulation anyone waits for, and would take for ever.
inline constexpr long long MaxSimulateFrames = 10'000'000;

// Frames of `step` seconds until `seconds` have passed: the least n with n * step >= seconds,
// give or take the rounding of the step to single precision (0.099 s at 0.033 s is 3 frames).
long long framesToCover(float seconds, float step);

// Simulated seconds at the end of frame `frame` (1-based) of a run of `step`-second frames, as
// the run's CSV rows give it.
float frameEndTime(long long frame, float step);

// What a run of frames did: the frames stepped, and the wall time spent stepping them.
struct FramesStepped {
    long long frames = 0;
    std::chrono::steady_clock::duration wall{};
};

// Advances `simulation` by `frames` frames of `step` seconds, drawing nothing, and calls
// `afterFrame` with each frame's number (1-based) once it is done. `stop`, when given, is asked
// after every frame whether to end the run there. The wall time leaves both callbacks out.
FramesStepped stepFrames(Simulation& simulation, float step, long long frames,
                         const std::function<void(long long frame)>& afterFrame = {},
                         const std::function<bool()>& stop = {});
