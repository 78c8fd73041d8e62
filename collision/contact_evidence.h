#pragma once

#include <vector>

#include "collision/pair_query.h"
#include "collision/triangle_pairs.h"

namespace kit {

// Turns the triangle pairs nearest to each other into the pair's answer. Where several
// triangles are equally near (faces lying parallel, an edge along a face) the points go to
// the middle of that region rather than to one of its corners, so that a face resting on a
// face is pushed evenly. A near pair also gets the region it rests on (faces, edges or corners
// within NarrowLimits::even), for a push spread over it. At distance 0 it decides between touching
// and overlapping.
// With `describeOverlap` off, an overlapping pair comes back with its status and pieces only.
PairResult describePair(KitObject& first, KitObject& second,
                        const std::vector<TrianglePair>& nearest, const NarrowLimits& limits,
                        bool describeOverlap = true);

// Whether the pair of triangles, were the objects touching, would be one describePair takes
// as showing that they overlap.
bool showsOverlap(KitObject& first, KitObject& second, const TrianglePair& pair,
                  const NarrowLimits& limits);

} // namespace kit
