#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/triangle_mesh.h"

// A number for every vertex of every mesh, by position: vertices at exactly equal coordinates
// (-0 and +0 being equal) share one, the others differ. result[m][i] is vertex i of mesh m.
// Coordinates must be finite.
std::vector<std::vector<std::uint32_t>>
positionNumbers(std::span<const TriangleMesh* const> meshes);

// Makes vertices at exactly equal coordinates one vertex, keeping the first of each in order,
// and renumbers the triangles' corners to match. Indices must name vertices.
void weldVertices(TriangleMesh& mesh);
