/*
 * Keeps the arguments of drawBody in call order, for tests to inspect.
 */
#pragma once

#include <vector>

#include "sim/simulation.h"

// A simulation that records every draw call.
class RecordingSimulation : public Simulation {
  public:
    using Simulation::Simulation;
    struct Draw {
        Geometry* piece;
        const Mat4* rotation;
        const BodyState* state;
        Vec3 position;
    };
    void drawBody(Geometry* piece, const Mat4* rotation, const BodyState* state) override {
        // The position is copied because later steps overwrite the state behind the pointer.
        draws.push_back({piece, rotation, state, state->position});
    }
    std::vector<Draw> draws;
};
