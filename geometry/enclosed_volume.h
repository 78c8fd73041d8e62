#pragma once

#include <span>

#include "geometry/triangle_mesh.h"

// Signed volume bounded by the triangles of all `meshes`, in cubed file units: positive when
// they face outwards, negative when they all face inwards. Exact for a closed surface; needs
// no planes. Not a number when a triangle names a vertex that does not exist.
double enclosedVolume(std::span<const TriangleMesh* const> meshes);

// Whether `volume` is too small, for the size of the meshes' bounds, to be a solid at all (a
// flat or empty mesh, or faces that cancel), or not finite. Judged against the bounds so that
// it holds for any unit of length.
bool negligibleVolume(double volume, std::span<const TriangleMesh* const> meshes);
// The share of the cube of the bounds' largest side at or below which a volume is negligible.
constexpr double kNegligibleVolumeShare = 1e-9;
