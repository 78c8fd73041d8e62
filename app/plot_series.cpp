/*
 * Turns the present state of a simulation into one plot sample, keeps a sliding time window of
 * such samples and writes samples as CSV text. The averages in a sample are differences from the
 * counters of the call before, so a caller passes the same PlotCounters to samplePlot from frame
 * to frame.
 */
#include "app/plot_series.h"

#include <charconv>

#include "sim/simulation.h"

namespace {

// The world's up: against gravity, or z without any.
Vec3 upOf(const Simulation& simulation) {
    const Vec3& g = simulation.gravity;
    const float length = std::sqrt(vec3Dot(&g, &g));
    // The negated comparison also catches a NaN length, which a plain test for <= 0 would let
    // through to the division.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return {0.0f, 0.0f, 1.0f};
    }
    return {-g.x / length, -g.y / length, -g.z / length};
}

std::string field(double value) {
    // NaN marks a value that does not exist, such as the height without a selection, and becomes
    // an empty cell.
    if (std::isnan(value)) {
        return {};
    }
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

} // namespace

PlotSample samplePlot(const Simulation& simulation, int selected, double t, PlotCounters* before) {
    PlotSample s;
    s.t = t;
    const Vec3 up = upOf(simulation);
    for (const BodyEntry& e : simulation.entries) {
        const RigidBody& body = *e.body;
        if (body.fixed()) {
            continue;
        }
        const BodyState& state = *body.current;
        s.kinetic += 0.5 * body.mass * vec3Dot(&state.velocity, &state.velocity) +
                     0.5 * vec3Dot(&state.angularVelocity, &state.angularMomentum);
        // With mass 3, gravity (0, 0, -10) and position (0, 0, 2) the dot product is -20, so
        // subtracting 3 * -20 adds 60 J.
        s.potential -=
            static_cast<double>(body.mass) * vec3Dot(&simulation.gravity, &state.position);
    }
    if (selected >= 0 && selected < simulation.bodyCount()) {
        const BodyState& state = *simulation.entries[selected].body->current;
        s.height = vec3Dot(&up, &state.position);
        s.speed = std::sqrt(vec3Dot(&state.velocity, &state.velocity));
    }
    const SimulationStats& stats = simulation.stats;
    const long long subSteps = stats.subSteps - before->subSteps;
    // A frame without a sub-step leaves both averages at 0 instead of dividing by zero; 10 passes
    // over 4 sub-steps give 2.5.
    if (subSteps > 0) {
        s.passes = static_cast<double>(stats.passes - before->passes) / subSteps;
        s.halvings = static_cast<double>(stats.halvings - before->halvings) / subSteps;
    }
    *before = {stats.subSteps, stats.passes, stats.halvings};
    return s;
}

void PlotSeries::add(const PlotSample& sample) {
    if (!samples_.empty() && sample.t < samples_.back().t) {
        samples_.clear();
    }
    samples_.push_back(sample);
    // A sample exactly `window_` seconds old stays; only older ones go.
    while (!samples_.empty() && samples_.back().t - samples_.front().t > window_) {
        samples_.pop_front();
    }
}

void PlotSeries::setWindow(double seconds) {
    // Zero, negative and NaN lengths are refused and the present window stays.
    if (!(seconds > 0.0)) {
        return;
    }
    window_ = seconds;
    while (!samples_.empty() && samples_.back().t - samples_.front().t > window_) {
        samples_.pop_front();
    }
}

std::string plotCsv(const std::deque<PlotSample>& samples) {
    std::string text = std::string(PlotCsvHeader) + "\n";
    for (const PlotSample& s : samples) {
        text += field(s.t) + "," + field(s.kinetic) + "," + field(s.potential) + "," +
                field(s.height) + "," + field(s.speed) + "," + field(s.passes) + "," +
                field(s.halvings) + "\n";
    }
    return text;
}
