#pragma once

#include <vector>

#include <fcl/common/types.h>

#include "collision/kit_object.h"
#include "collision/narrow_limits.h"
#include "collision/polygon_clip.h"

namespace kit {

// Two triangles, one of each object, their distance and the nearest points (world).
struct TrianglePair {
    int first;
    int second;
    double distance;
    fcl::Vector3d onFirst;
    fcl::Vector3d onSecond;
    bool facing;  // parallel faces turned towards each other, one partly over the other
    Polygon over; // when facing: the part of the first's triangle over the second's
};

// Storage the search reuses from one pair to the next, so that it allocates nothing once warm.
struct SearchBuffers {
    struct Candidate {
        double boxDistance2;
        int a, b;
    };
    std::vector<int> nearFirst, nearSecond;
    std::vector<Candidate> facing, other;
    std::vector<TrianglePair> pairs;
    // Putting the pairs in the order of their triangles.
    struct PairOrder {
        int first, second, index;
        bool operator<(const PairOrder& o) const {
            return first != o.first ? first < o.first : second < o.second;
        }
    };
    std::vector<PairOrder> pairOrder;
    std::vector<TrianglePair> sortedPairs;
};

// The triangle pairs that show how the two objects are nearest, when they come within
// `reach`; none otherwise. Where faces lie parallel and nearest, those face pairs (within
// `limits.even` of their distance); else every pair within it of the smallest distance. Small
// meshes are scanned pair by pair with the triangles' boxes; larger ones go through the
// objects' box trees. Both give the same pairs, in the order of the triangles. The result
// lives in the buffers until the next search.
//
// With `ends`, the search ends at the first pair found within limits.touchingGap that `ends`
// accepts, which is then the one pair returned, and *ended says so. Such a pair is one the whole
// search would keep: at that distance every pair within limits.even of the nearest is kept.
using EndTest = bool (*)(KitObject& first, KitObject& second, const TrianglePair& pair,
                         const NarrowLimits& limits);
const std::vector<TrianglePair>& nearestTriangles(KitObject& first, KitObject& second, double reach,
                                                  const NarrowLimits& limits,
                                                  SearchBuffers* buffers, EndTest ends = nullptr,
                                                  bool* ended = nullptr);

// Up to this product of the two triangle counts the scan is used; exposed so that tests can
// send small meshes through the trees.
extern long long scanLimit;

} // namespace kit
