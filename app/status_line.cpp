/*
 * Formats the simulation's figures as short texts with explaining tips, and measures how fast
 * simulated time passes against the wall clock. statusLine joins the texts that statusFields
 * makes, so the two agree. RealTimeMeter works on a sliding window of frames: record adds one and
 * trims the oldest, and factor divides the simulated time by the wall time they span.
 */
#include "app/status_line.h"

#include <charconv>

#include "sim/simulation.h"

namespace {

constexpr int PassBoundForTip = Simulation::PassLimit;

// Fixed-point text with a point, whatever the process locale says.
std::string fixed(double value, int precision) {
    char digits[64];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision)
            .ptr;
    return std::string(digits, end);
}

// Only exactly 1 takes the singular, so zero reads as "0 bodies".
std::string counted(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::vector<StatusField> statusFields(const StatusValues& v) {
    if (!v.loaded) {
        return {{"No scene loaded", "Open a scene with File > Open or drop one on the view"}};
    }
    std::string rate = "stopped";
    if (v.running) {
        // Without a measured factor the field says only that the simulation runs.
        rate = v.realTimeFactor ? fixed(*v.realTimeFactor, 2) + "x real time" : "running";
    }
    std::vector<StatusField> fields = {
        {"t = " + fixed(v.simulatedTime, 3) + " s",
         "Simulated time since the scene was loaded or reset"},
        {rate, "Simulated seconds per wall-clock second over the last second of frames: below "
               "the speed asked for when the machine cannot keep up"},
        {"speed " + v.speed, "The speed asked for, as a multiple of real time: + doubles it and "
                             "- halves it, from 1/16x to 16x"},
        {counted(v.bodies, "body", "bodies"), "Bodies in the scene, fixed ones included"},
    };
    // Both fields wait for the first island step, as the averages divide by that count: 300 passes
    // over 120 island steps show as "2.50 passes".
    if (v.islandSubSteps > 0) {
        const double perIsland = static_cast<double>(v.islandSubSteps);
        fields.push_back({counted(v.islands, "island", "islands") + " (largest " +
                              std::to_string(v.largestIsland) + ")",
                          "Groups of bodies that could meet within the latest sub-step, each "
                          "stepped on its own, and the most bodies one of them held"});
        fields.push_back({fixed(static_cast<double>(v.passes) / perIsland, 2) + " passes, " +
                              fixed(static_cast<double>(v.halvings) / perIsland, 2) +
                              " halvings per island step",
                          "Passes and halvings one island took per sub-step, on average since "
                          "the scene was loaded or reset"});
    }
    fields.push_back(
        {counted(v.passBoundHits, "pass-bound hit", "pass-bound hits"),
         "Sub-steps the simulation had to accept unresolved: they reached the bound of " +
             std::to_string(PassBoundForTip) +
             " passes, or halving the step stopped making it shorter. A count that keeps rising "
             "points to bodies wedged or stacked too deep for the scene's maxTimeStep"});
    return fields;
}

std::string statusLine(const StatusValues& values) {
    std::string line;
    for (const StatusField& field : statusFields(values)) {
        line += (line.empty() ? "" : "    ") + field.text;
    }
    return line;
}

void RealTimeMeter::record(double wallSeconds, double step) {
    frames_.push_back({wallSeconds, step});
    // The oldest frame goes only if the rest still span the window. With a window of 1 s and
    // frames at 0, 0.5, 1.0 and 1.5, the frame at 0 is dropped and the one at 0.5 stays. Two
    // frames always remain, so frames longer than the window can still be measured.
    while (frames_.size() > 2 && frames_.back().wall - frames_[1].wall >= window_) {
        frames_.pop_front();
    }
}

std::optional<double> RealTimeMeter::factor() const {
    if (frames_.size() < 2) {
        return std::nullopt;
    }
    const double span = frames_.back().wall - frames_.front().wall;
    // Also refuses a negative or NaN span, not just the zero that would break the division.
    if (!(span > 0.0)) {
        return std::nullopt;
    }
    // The first frame's step was taken before the span began.
    double simulated = 0.0;
    // Frames at 0, 0.5 and 1.0 s with steps of 0.25 s give 0.5 / 1.0 = 0.5; counting the first
    // step as well would give 0.75.
    for (std::size_t i = 1; i < frames_.size(); ++i) {
        simulated += frames_[i].step;
    }
    return simulated / span;
}
