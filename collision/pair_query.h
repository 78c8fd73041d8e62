#pragma once

#include <cstdint>

#include "collision/kit_object.h"
#include "collision/narrow_limits.h"

namespace kit {

enum class PairStatus : std::uint8_t { Apart, Near, Overlapping };

// One pair's narrow-phase answer, for the pair (first, second) with first's id the smaller.
struct PairResult {
    PairStatus status = PairStatus::Apart;
    bool touching = false; // Near at distance 0: touching, not overlapping
    double distance = 0.0;
    // Overlapping: how far the objects reach into each other along the normal, with the
    // points (both at the middle of where they cross) and the normal that parts them.
    double depth = 0.0;
    double pointFirst[3] = {0, 0, 0};  // first's coordinates
    double pointSecond[3] = {0, 0, 0}; // second's coordinates
    double normal[3] = {0, 0, 1};      // world, unit, from second towards first
    int pieceFirst = 0;
    int pieceSecond = 0;
};

// The answer kept for a pair with the versions of the two transformations it was measured at.
struct PairRecord {
    std::uint64_t key = 0;
    std::uint64_t versionFirst = 0;
    std::uint64_t versionSecond = 0;
    PairResult result;
};

struct SearchBuffers;

// Measures a pair, looking no farther than `tolerance`.
PairResult measurePair(KitObject& first, KitObject& second, double tolerance,
                       SearchBuffers* buffers);

// A pair within the tolerance, from a world point on each object and the world normal.
PairResult nearPair(const KitObject& first, const KitObject& second, double distance,
                    const fcl::Vector3d& onFirst, const fcl::Vector3d& onSecond,
                    const fcl::Vector3d& normal, int triangleFirst, int triangleSecond,
                    bool touching);

} // namespace kit
