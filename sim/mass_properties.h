#pragma once

#include "geometry/geometry_list.h"
#include "math/mat4.h"
#include "math/vec3.h"

// Centre of mass and inertia tensor about it of the uniform solid bounded by all pieces,
// for total mass `mass`. Planes must be current. Units: the geometry's lengths, mass in kg,
// tensor in kg m^2 (upper-left 3x3 of `inertia`, element 15 = 1).
void massProperties(Vec3* centre, Mat4* inertia, float mass, const GeometryList* pieces);

// Signed volume of the solid bounded by the pieces (negative when the faces point inwards).
double meshVolume(const GeometryList* pieces);
