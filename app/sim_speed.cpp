/*
 * Keeps the requested speed as an exponent of two that moves one step at a time between fixed
 * ends.
 */
#include "app/sim_speed.h"

#include <cmath>

bool SimulationSpeed::faster() {
    if (exponent_ >= FastestExponent) {
        return false;
    }
    ++exponent_;
    return true;
}

bool SimulationSpeed::slower() {
    if (exponent_ <= SlowestExponent) {
        return false;
    }
    --exponent_;
    return true;
}

double SimulationSpeed::factor() const {
    return std::ldexp(1.0, exponent_);
}

std::string SimulationSpeed::text() const {
    if (exponent_ >= 0) {
        return std::to_string(1 << exponent_) + "x";
    }
    // Shifting by a negative count is undefined, hence the sign change: -3 gives "1/8x".
    return "1/" + std::to_string(1 << -exponent_) + "x";
}
