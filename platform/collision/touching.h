#pragma once

#include <fcl/narrowphase/distance_result.h>

#include "platform/collision/pair_query.h"

namespace kit {

// For a pair FCL finds at distance 0 (or all but), where its nearest points mean nothing:
// decides from the triangles that meet whether the objects overlap or only touch, and gives a
// touching pair its normal and the middle of the region where they meet.
PairResult examineTouching(KitObject& first, KitObject& second,
                           const fcl::DistanceResultd& nearest);

} // namespace kit
