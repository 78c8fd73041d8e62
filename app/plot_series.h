#pragma once

#include <cmath>
#include <deque>
#include <string>
#include <vector>

class Simulation;

// One moment of the plot, read from the simulation after a frame advanced it.
struct PlotSample {
    double t = 0.0;         // simulated s since load or reset
    double kinetic = 0.0;   // J, all bodies
    double potential = 0.0; // J, all bodies that are not fixed: m (-g . p)
    double height = NAN;    // m, selected body's centre of mass along -g; NaN: none selected
    double speed = NAN;     // m/s, selected body's centre of mass
    double passes = 0.0;    // per sub-step over the frame
    double halvings = 0.0;  // per sub-step over the frame
};

// The counters a sample is measured against: the stats at the previous sample.
struct PlotCounters {
    long long subSteps = 0;
    long long passes = 0;
    long long halvings = 0;
};

// The sample of the simulation as it stands; `selected` is an entry index or -1. `before` is
// updated to the present counters.
PlotSample samplePlot(const Simulation& simulation, int selected, double t, PlotCounters* before);

// The samples of the last `window` simulated seconds, oldest first.
class PlotSeries {
  public:
    static constexpr double DefaultWindow = 10.0; // s

    void add(const PlotSample& sample);
    // A sample earlier than the last one (a reset, a new scene) starts the series again.
    void clear() { samples_.clear(); }
    void setWindow(double seconds);
    double window() const { return window_; }
    const std::deque<PlotSample>& samples() const { return samples_; }

  private:
    double window_ = DefaultWindow;
    std::deque<PlotSample> samples_;
};

// The series as File > Export Plot Data writes it: a header line, then one line per sample;
// a body that is not selected leaves its columns empty.
inline constexpr const char* PlotCsvHeader =
    "time,kinetic_energy,potential_energy,height,speed,passes_per_substep,halvings_per_substep";
std::string plotCsv(const std::deque<PlotSample>& samples);
