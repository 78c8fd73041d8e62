#pragma once

#include <string>
#include <vector>

#include "math/vec3.h"

class Simulation;

// Watches a run for a body that has left every fixed body's reach far below: its centre more
// than FallDepth body sizes (its largest vertex distance from its centre of mass) under the
// lowest point of every fixed body, "under" along gravity. Such a body fell through the floor
// or past its end and will not come back; the motion is no longer what the scene means. A scene
// without fixed bodies, or without gravity, has nothing to fall past. The fixed bodies and the
// sizes are taken when the watch is made.
class FallWatch {
  public:
    static constexpr double FallDepth = 1000.0; // body sizes

    explicit FallWatch(const Simulation& simulation);

    // After a frame: the warning for the first body found fallen, once in the watch's life;
    // empty otherwise.
    std::string check(const Simulation& simulation);

  private:
    bool active_ = false;
    bool warned_ = false;
    double down_[3] = {0, 0, -1}; // unit, along gravity
    double lowest_ = 0.0;         // the fixed bodies' lowest point along down_, m
    std::vector<double> sizes_;   // by entry, m
};
