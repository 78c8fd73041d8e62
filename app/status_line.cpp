#include "app/status_line.h"

#include <charconv>

namespace {

// Fixed-point text with a point, whatever the process locale says.
std::string fixed(double value, int precision) {
    char digits[64];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision)
            .ptr;
    return std::string(digits, end);
}

std::string counted(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string statusLine(const StatusValues& v) {
    if (!v.loaded) {
        return "No scene loaded";
    }
    std::string rate = "stopped";
    if (v.running) {
        rate = v.realTimeFactor ? fixed(*v.realTimeFactor, 2) + "x real time" : "running";
    }
    std::string islands;
    if (v.islandSubSteps > 0) {
        const double perIsland = static_cast<double>(v.islandSubSteps);
        islands = counted(v.islands, "island", "islands") + " (largest " +
                  std::to_string(v.largestIsland) + ")    " +
                  fixed(static_cast<double>(v.passes) / perIsland, 2) + " passes, " +
                  fixed(static_cast<double>(v.halvings) / perIsland, 2) +
                  " halvings per island step    ";
    }
    return "t = " + fixed(v.simulatedTime, 3) + " s    " + rate + "    " +
           counted(v.bodies, "body", "bodies") + "    " + islands +
           counted(v.passBoundHits, "pass-bound hit", "pass-bound hits");
}

void RealTimeMeter::record(double wallSeconds, double step) {
    frames_.push_back({wallSeconds, step});
    while (frames_.size() > 2 && frames_.back().wall - frames_[1].wall >= window_) {
        frames_.pop_front();
    }
}

std::optional<double> RealTimeMeter::factor() const {
    if (frames_.size() < 2) {
        return std::nullopt;
    }
    const double span = frames_.back().wall - frames_.front().wall;
    if (!(span > 0.0)) {
        return std::nullopt;
    }
    // The first frame's step was taken before the span began.
    double simulated = 0.0;
    for (std::size_t i = 1; i < frames_.size(); ++i) {
        simulated += frames_[i].step;
    }
    return simulated / span;
}
