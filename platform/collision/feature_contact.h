#pragma once

#include <fcl/common/types.h>

namespace kit {

// Where an edge or a corner of one triangle rests on the face of another without crossing it.
struct FeatureContact {
    bool found = false;
    fcl::Vector3d normal = fcl::Vector3d::Zero(); // the face's, pointing towards a's side
    fcl::Vector3d from = fcl::Vector3d::Zero();   // the stretch where they meet (a point when
    fcl::Vector3d to = fcl::Vector3d::Zero();     // a corner rests on the face)
    double length() const { return (to - from).norm(); }
};

// For two touching triangles a and b: the edge or corner of one that lies on the face of the
// other, clipped to that face. Nothing when neither lies on the other's face that way (two
// edges crossing, or faces in one plane).
FeatureContact featureOnFace(const fcl::Vector3d a[3], const fcl::Vector3d b[3]);

} // namespace kit
