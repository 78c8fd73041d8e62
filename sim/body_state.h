#pragma once

#include "math/mat4.h"
#include "math/vec3.h"

// One complete kinematic state of a body. Floats only: states are copied byte for byte.
// All vectors are in the world frame, SI units (m, s, kg).
struct BodyState {
    Vec3 position;                       // world position of the centre of mass, m
    float orientation[4] = {1, 0, 0, 0}; // unit quaternion w, x, y, z (body -> world)
    Vec3 linearMomentum;                 // P, kg m/s
    Vec3 angularMomentum;                // L, kg m^2/s
    Vec3 velocity;                       // centre-of-mass velocity, m/s
    Vec3 angularVelocity;                // omega, rad/s
    Mat4 rotation;                       // from orientation; body -> world directions
    Mat4 rotationTranspose;              // world -> body
    Mat4 inverseInertiaWorld;            // rotation * inverseInertia * rotationTranspose
};
