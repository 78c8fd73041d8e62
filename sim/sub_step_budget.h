#pragma once

#include <algorithm>
#include <cmath>

// What a run costs is the sub-steps it takes times the bodies each of them moves: a run of a
// thousand bodies takes a thousand times as long per sub-step as a run of one. More body
// sub-steps than this (about a minute for a simple scene) are a mistake in the step or in
// maxTimeStep, not a run anyone waits for.
inline constexpr double MaxBodySubSteps = 1e8;

// Body sub-steps of `advances` advances of `step` seconds each, every advance cut into
// sub-steps of at most `maxStep` seconds, for `bodies` bodies (a scene without bodies still
// takes its sub-steps). A maxStep the simulation cannot cut by makes every advance one
// sub-step.
inline double bodySubSteps(long long advances, float step, float maxStep, int bodies) {
    const double perAdvance =
        maxStep > 0.0f && std::isfinite(maxStep) ? std::ceil(double(step) / maxStep) : 1.0;
    return double(advances) * perAdvance * std::max(1, bodies);
}
