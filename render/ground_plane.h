#pragma once

#include "math/vec3.h"

class Simulation;

// The floor the grid lies on and the shadows fall on: a plane facing against gravity (z up
// without any), at the top of the widest fixed body and as wide, or under the lowest body and
// three times as wide as all of them when nothing is fixed. World coordinates, m.
struct GroundPlane {
    Vec3 up{0.0f, 0.0f, 1.0f}; // unit
    float height = 0.0f;       // up . p on the plane
    Vec3 centre;               // on the plane, below the middle of the floor
    float extent = 10.0f;      // half the floor's width, at least 1
};

// Fixed bodies do not move, so a scene's plane is found once, when it loads.
GroundPlane findGroundPlane(const Simulation& simulation);
