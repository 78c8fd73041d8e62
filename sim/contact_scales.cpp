/*
 * Picks the approach speed contacts need to rebound.
 */
#include "sim/contact_scales.h"

#include <algorithm>

float ContactScales::bounceThreshold(float chosen) const {
    if (chosen > 0.0f)
        return chosen;
    // At the defaults gravity's 0.25 m/s beats the floor's 0.025.
    return std::max(BounceStepsOfGravity * gravity * maxStep,
                    BounceFloorShare * tolerance / maxStep);
}
