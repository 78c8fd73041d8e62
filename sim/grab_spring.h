#pragma once

#include "math/vec3.h"

class RigidBody;

// A body held at one of its points by the pointer: a spring-damper between that point and a
// target the user moves. Its stiffness and damping go with the body's mass, so light and heavy
// bodies follow alike: critically damped at GrabFrequency.
struct GrabSpring {
    RigidBody* body = nullptr;
    Vec3 localPoint; // the held point, body coordinates, m
    Vec3 target;     // where the pointer holds it, world, m
};

inline constexpr float GrabFrequency = 8.0f;      // rad/s
inline constexpr float GrabMaxAcceleration = 100; // m/s^2 of the body's mass, a cap on the pull

// The spring-damper force (world, N) on the held point, from the body's accepted state.
Vec3 grabForce(const GrabSpring& grab);

// Adds the force and its torque about the centre of mass (world, N m) to the body's
// force and torque of this pass; a fixed body is left alone.
void applyGrab(const GrabSpring& grab);
