#pragma once

#include <fcl/common/types.h>

namespace kit {

// Where an edge or a corner of one triangle faces the face of another, `gap` away from it.
struct FeatureContact {
    bool found = false;
    fcl::Vector3d normal = fcl::Vector3d::Zero(); // the face's, pointing from b's side to a's
    fcl::Vector3d from = fcl::Vector3d::Zero();   // the stretch on a's side where they are
    fcl::Vector3d to = fcl::Vector3d::Zero();     // nearest (a point for a corner)
    double length() const { return (to - from).norm(); }
};

// For triangles a and b `gap` apart (0: touching): the edge or corner of one that lies `gap`
// outside the face of the other and over it, clipped to that face. Nothing when neither lies
// that way (two edges nearest, or parallel faces).
// `even`: distances this close count as equal (NarrowLimits::even).
FeatureContact featureOnFace(const fcl::Vector3d a[3], const fcl::Vector3d b[3], double gap,
                             double even);

} // namespace kit
