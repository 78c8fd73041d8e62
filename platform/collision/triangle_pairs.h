#pragma once

#include <vector>

#include <fcl/common/types.h>

#include "platform/collision/kit_object.h"

namespace kit {

// Distances closer than this to the smallest count as equal to it: faces lying parallel, or
// an edge parallel to a face, are nearest all along.
constexpr double kEven = 1e-6;

// Two triangles, one of each object, their distance and the nearest points (world).
struct TrianglePair {
    int first;
    int second;
    double distance;
    fcl::Vector3d onFirst;
    fcl::Vector3d onSecond;
};

// The triangle pairs nearest to each other, all of them within kEven of the smallest
// distance, when that is at most `reach`; none otherwise. Small meshes are scanned pair by
// pair with the triangles' boxes; larger ones go through FCL's bounding-volume trees.
std::vector<TrianglePair> nearestTriangles(KitObject& first, KitObject& second, double reach);

// Below this product of the two triangle counts the plain scan is the faster; exposed so
// that tests can send small meshes through the trees.
extern long long scanLimit;

} // namespace kit
