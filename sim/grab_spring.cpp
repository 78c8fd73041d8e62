/*
 * Turns the pointer's hold into a spring-damper force at the held point and adds it, with its
 * torque, to the body's sums; both steps read the accepted state, so force and lever arm match.
 */
#include "sim/grab_spring.h"

#include <cmath>

#include "sim/rigid_body.h"

namespace {

struct HeldPoint {
    Vec3 arm;      // from the centre of mass to the point, world, m
    Vec3 position; // world, m
    Vec3 velocity; // world, m/s
};

HeldPoint heldPoint(const GrabSpring& grab) {
    const BodyState& s = *grab.body->current;
    HeldPoint p;
    mat4TransformPoint(&p.arm, &s.rotation, &grab.localPoint);
    vec3Add(&p.position, &s.position, &p.arm);
    vec3Cross(&p.velocity, &s.angularVelocity, &p.arm);
    vec3AddTo(&p.velocity, &s.velocity);
    return p;
}

} // namespace

Vec3 grabForce(const GrabSpring& grab) {
    if (grab.body == nullptr || grab.body->fixed()) {
        return {};
    }
    const HeldPoint p = heldPoint(grab);
    const float mass = grab.body->mass;
    Vec3 stretch, damping, force;
    vec3Sub(&stretch, &grab.target, &p.position);
    // Stiffness m w^2 here and damping 2 m w below: a 2 kg body at 8 rad/s gets 128 N/m and 32 N
    // s/m.
    vec3Scale(&force, &stretch, mass * GrabFrequency * GrabFrequency);
    vec3Scale(&damping, &p.velocity, 2.0f * mass * GrabFrequency);
    vec3SubFrom(&force, &damping);
    const float size = std::sqrt(vec3Dot(&force, &force));
    const float cap = mass * GrabMaxAcceleration;
    // Tested before the cap: an infinite size would make cap / size zero and turn infinite
    // components into NaN.
    if (!std::isfinite(size)) {
        return {};
    }
    if (size > cap) {
        vec3Scale(&force, &force, cap / size);
    }
    return force;
}

void applyGrab(const GrabSpring& grab) {
    if (grab.body == nullptr || grab.body->fixed()) {
        return;
    }
    const Vec3 force = grabForce(grab);
    const HeldPoint p = heldPoint(grab);
    Vec3 torque;
    vec3Cross(&torque, &p.arm, &force);
    vec3AddTo(&grab.body->force, &force);
    vec3AddTo(&grab.body->torque, &torque);
}
