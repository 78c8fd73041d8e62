#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

// What the status bar under the view reports.
struct StatusValues {
    double simulatedTime = 0.0; // s since the scene was loaded or reset
    bool running = false;
    std::optional<double> realTimeFactor; // simulated per wall-clock second, when known
    int bodies = 0;
    long long passBoundHits = 0; // sub-steps that ended at the pass bound
    // Islands of the latest sub-step and the bodies of its largest; passes and halvings per
    // island sub-step so far. Shown once a sub-step was taken.
    int islands = 0;
    int largestIsland = 0;
    long long islandSubSteps = 0;
    long long passes = 0;
    long long halvings = 0;
    bool loaded = false;      // false: no scene
    std::string speed = "1x"; // the speed asked for, as SimulationSpeed writes it
};

// One field of the status bar and what it means, for its tooltip.
struct StatusField {
    std::string text;
    std::string tip;
};
std::vector<StatusField> statusFields(const StatusValues& values);
// The fields in one line, four spaces apart.
std::string statusLine(const StatusValues& values);

// Simulated seconds per wall-clock second over the last `window` wall seconds of frames.
class RealTimeMeter {
  public:
    explicit RealTimeMeter(double window = 1.0) : window_(window) {}

    // A frame at wall-clock time `wallSeconds` advanced the simulation by `step` seconds.
    void record(double wallSeconds, double step);
    void clear() { frames_.clear(); }
    // Nothing until two frames some time apart were recorded.
    std::optional<double> factor() const;

  private:
    struct Frame {
        double wall;
        double step;
    };
    double window_;
    std::deque<Frame> frames_;
};
