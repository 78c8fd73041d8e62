#pragma once

#include <cstdint>

#include "collision/collision_scene.h"
#include "collision/kit_object.h"
#include "collision/narrow_limits.h"

namespace kit {

enum class PairStatus : std::uint8_t { Apart, Near, Overlapping };

// Where a near pair rests on each other: the convex region of the first's surface lying
// within NarrowLimits::even of the nearest distance over the second (faces over faces, edges or
// corners over faces), corners in order around the normal, each with its separation from the
// second. A region of one corner, or none, says only the nearest point.
inline constexpr int kSupportCorners = CollisionScene::SupportCornersAtMost;
struct SupportRegion {
    int corners = 0;
    double point[kSupportCorners][3] = {}; // first's coordinates
    double separation[kSupportCorners] = {};
};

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
    SupportRegion support; // Near only
};

// The answer kept for a pair with the versions of the two transformations it was measured at.
struct PairRecord {
    std::uint64_t key = 0;
    std::uint64_t versionFirst = 0;
    std::uint64_t versionSecond = 0;
    PairResult result;
};

// A pair's answer as island queries keep it from one step to the next, with the step of the
// pair sets it was last asked for in.
struct KeptPair {
    PairRecord record;
    std::uint64_t step = 0;
};

struct SearchBuffers;

// Measures a pair, looking no farther than `tolerance`. With `describeOverlap` off, an
// overlapping pair's answer says so and no more: for a caller that only needs to know.
PairResult measurePair(KitObject& first, KitObject& second, double tolerance,
                       const NarrowLimits& limits, SearchBuffers* buffers,
                       bool describeOverlap = true);

// A pair within the tolerance, from a world point on each object and the world normal.
PairResult nearPair(const KitObject& first, const KitObject& second, double distance,
                    const fcl::Vector3d& onFirst, const fcl::Vector3d& onSecond,
                    const fcl::Vector3d& normal, int triangleFirst, int triangleSecond,
                    bool touching);

} // namespace kit
