#pragma once

#include <fcl/common/types.h>

namespace kit {

// The region two triangles lying in one plane have in common.
struct SharedPatch {
    double area = 0.0;
    double perimeter = 0.0;
    fcl::Vector3d centroid = fcl::Vector3d::Zero();
    fcl::Vector3d lo = fcl::Vector3d::Zero(); // box of its corners
    fcl::Vector3d hi = fcl::Vector3d::Zero();
    bool empty = true;

    // How wide the region is: 0 for a shared edge or corner, half the side for a square.
    double width() const { return perimeter > 0.0 ? 2.0 * area / perimeter : 0.0; }
};

// The part of triangle a inside triangle b, both taken to lie in b's plane.
SharedPatch sharedPatch(const fcl::Vector3d a[3], const fcl::Vector3d b[3]);

} // namespace kit
