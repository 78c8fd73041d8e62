#pragma once

#include <span>
#include <vector>

#include "geometry/triangle_mesh.h"

// One connected part of a surface made of several meshes: triangles that share corners (by
// position, as closedness judges them), whichever meshes they come from.
struct SurfacePart {
    // Signed volume the part bounds, cubed mesh units: positive when it faces outwards.
    // Meaningful when the part is closed.
    double volume = 0.0;
    double extent = 0.0;     // largest side of the part's bounding box, mesh units
    std::vector<int> meshes; // indices of the meshes with triangles in the part, ascending
};

// The parts of the surface of all `meshes` together, in the order of their first triangle.
// Triangles must name existing vertices and coordinates must be finite.
std::vector<SurfacePart> surfaceParts(std::span<const TriangleMesh* const> meshes);
