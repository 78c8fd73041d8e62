#pragma once

#include <vector>

#include <fcl/common/types.h>

namespace kit {

// A convex polygon, corners in order.
using Polygon = std::vector<fcl::Vector3d>;

// The part of triangle a that lies over triangle b: a clipped by the planes through b's edges
// perpendicular to b. For triangles in one plane it is what they have in common.
Polygon overTriangle(const fcl::Vector3d a[3], const fcl::Vector3d b[3]);
// The part of the polygon where along . p <= limit.
Polygon clipBelow(const Polygon& polygon, const fcl::Vector3d& along, double limit);

struct PolygonShape {
    double area = 0.0;
    double perimeter = 0.0;
    fcl::Vector3d centroid = fcl::Vector3d::Zero(); // of the corners when there is no area
    // How wide the polygon is: 0 for a segment or a point, half the side for a square.
    double width() const { return perimeter > 0.0 ? 2.0 * area / perimeter : 0.0; }
};
PolygonShape shapeOf(const Polygon& polygon);

} // namespace kit
