#pragma once

#include <fcl/common/types.h>

namespace kit {

// How deeply two triangles cut through each other, in length units: 0 when they are apart or
// merely touch (share a point or an edge, lie in one plane, or one meets the other's plane
// only with a corner or an edge), otherwise the smallest of how far each triangle reaches to
// both sides of the other's plane and how long the stretch is that both share on the line
// where their planes meet. FCL's contact depths cannot tell touching from crossing: two
// side faces of stacked cubes that share only a corner get a depth of a whole edge.
double triangleCrossingDepth(const fcl::Vector3d a[3], const fcl::Vector3d b[3]);

} // namespace kit
