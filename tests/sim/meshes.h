#pragma once

#include <memory>

#include "geometry/geometry_list.h"

// Closed test solids with outward (counter-clockwise) faces.

// Axis-aligned box between corners lo and hi; `inward` reverses every face.
std::unique_ptr<Geometry> box(Vec3 lo, Vec3 hi, bool inward = false);
// The corner tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1).
std::unique_ptr<Geometry> tetrahedron();
// A unit square in the z = 0 plane, faced both ways: closed, but bounding nothing.
std::unique_ptr<Geometry> flatSquare();
// Every vertex p becomes Rz(degrees) p + shift.
std::unique_ptr<Geometry> turnedAboutZ(std::unique_ptr<Geometry> g, float degrees, Vec3 shift = {});

std::unique_ptr<GeometryList> listOf(std::unique_ptr<Geometry> a,
                                     std::unique_ptr<Geometry> b = nullptr);
// A sphere of the given radius about the origin: the icosahedron with a vertex at each pole,
// its faces split in four `splits` times, every vertex pushed out onto the sphere.
std::unique_ptr<Geometry> icosphere(float radius, int splits = 1);
// A prism along y of `length` whose ends are regular polygons of `sides` about the y axis with
// corners at `radius`, a side face flat at the bottom.
std::unique_ptr<Geometry> prism(int sides, float radius, float length);
