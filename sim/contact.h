#pragma once

#include "math/vec3.h"

class RigidBody;

// A pair of bodies within the contact tolerance, as found by one detection.
struct Contact {
    Vec3 normal; // unit, world frame, from body1 towards body0
    RigidBody* body0 = nullptr;
    RigidBody* body1 = nullptr;
    Vec3 point0;                 // nearest point on body0, body0 coordinates, m
    Vec3 point1;                 // nearest point on body1, body1 coordinates, m
    Vec3 pointVelocity0;         // world velocity of body0's contact point, m/s
    Vec3 pointVelocity1;         // world velocity of body1's contact point, m/s
    Vec3 relativeVelocity;       // pointVelocity0 - pointVelocity1
    float normalVelocity = 0.0f; // relativeVelocity . normal; negative: approaching
};
