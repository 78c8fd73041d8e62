#pragma once

#include <vector>

#include "math/vec3.h"

class RigidBody;

// A pair as the latest detection reported it, whether or not it was approaching.
struct DetectedPair {
    RigidBody* body0 = nullptr;
    Vec3 point0; // on body0, body0 coordinates, m
    Vec3 normal; // unit, world, from body1 towards body0
    RigidBody* body1 = nullptr;
    float gap = 0.0f; // m, in the tentative states of that detection; negative: overlapping
};

// The normal impulse a pair took in the latest contact resolution that gave it any.
struct ResolvedPair {
    RigidBody* body0 = nullptr;
    RigidBody* body1 = nullptr;
    float impulse = 0.0f; // N s along the normal, on body0; summed over the resolution's rounds
};

// What the detections and resolutions so far left for viewers and the sleep keeping to read;
// the resolution itself never reads it.
struct ContactTrace {
    // The pairs of the latest detection that reported any, the number of that detection, and
    // the detections so far.
    std::vector<DetectedPair> detectedPairs;
    long long pairsDetection = 0;
    long long detections = 0;
    // The pairs the latest resolution pushed, with their impulses.
    std::vector<ResolvedPair> resolvedPairs;
};
