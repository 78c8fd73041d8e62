#pragma once

#include <memory>

#include "geometry/geometry.h"

// A closed sphere of the given radius about `centre`: a cube whose faces are cut into
// `cells` x `cells` squares of two triangles each (12 cells^2 triangles), pushed out
// onto the sphere.
std::unique_ptr<Geometry> sphereMesh(int cells, float radius, Vec3 centre);
