#include "scene/frame_steps.h"

#include <cmath>

#include "sim/simulation.h"

long long framesToCover(float seconds, float step) {
    if (!(seconds > 0.0f) || !(step > 0.0f)) {
        return 0;
    }
    const double exact = static_cast<double>(seconds) / static_cast<double>(step);
    // Single precision puts the seconds and the step each up to 6 parts in 10^8 off what was
    // written; a quotient that close above a whole number means that whole number.
    const double frames = std::ceil(exact - exact * 2.5e-7);
    return frames < 1.0    ? 1
           : frames > 1e18 ? MaxSimulateFrames + 1
                           : static_cast<long long>(frames);
}

float frameEndTime(long long frame, float step) {
    return static_cast<float>(static_cast<double>(frame) * step);
}

FramesStepped stepFrames(Simulation& simulation, float step, long long frames,
                         const std::function<void(long long)>& afterFrame,
                         const std::function<bool()>& stop) {
    FramesStepped run;
    while (run.frames < frames) {
        const auto start = std::chrono::steady_clock::now();
        // Only the motion: another thread may have an OpenGL context current meanwhile.
        simulation.step(step);
        run.wall += std::chrono::steady_clock::now() - start;
        ++run.frames;
        if (afterFrame) {
            afterFrame(run.frames);
        }
        if (stop && run.frames < frames && stop()) {
            break;
        }
    }
    return run;
}
