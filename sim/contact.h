#pragma once

#include "math/vec3.h"

class RigidBody;

// A pair of bodies within the contact tolerance, as found by one detection.
struct Contact {
    Vec3 normal; // unit, world frame, from body1 towards body0
    RigidBody* body0 = nullptr;
    RigidBody* body1 = nullptr;
    Vec3 point0; // nearest point on body0, body0 coordinates, m
    Vec3 point1; // nearest point on body1, body1 coordinates, m
    // World velocities of the contact points, m/s, from each state's momentum and spin.
    Vec3 pointVelocity0;
    Vec3 pointVelocity1;
    Vec3 relativeVelocity;       // pointVelocity0 - pointVelocity1
    float normalVelocity = 0.0f; // relativeVelocity . normal; negative: approaching
    // The same from the states' own (trailing) velocities rather than their momenta, m/s.
    float trailingNormalVelocity = 0.0f;
    // The speed the points approach with before any impulse of this detection (m/s, positive:
    // approaching): the trailing normal velocity's, or for a pair the gap keeping slowed
    // before it touched, the speed it would have met with unslowed. Restitution answers it.
    float approachSpeed = 0.0f;
    // The normal velocity the contact must reach at least, m/s: 0 for plain contacts; with a
    // known gap, the speed that keeps the gap near the resting gap over the pass (negative: the
    // points may still approach; positive: they must part).
    float leastNormalVelocity = 0.0f;
    // The gap in the states the detection saw (m; negative: overlapping by that depth).
    float gap = 0.0f;
    // Farther apart than the tolerance in the accepted states: the points have not met yet,
    // and an impulse only keeps them from closing past the resting gap within the pass.
    bool apart = false;
    // Angular velocity of body0 less that of body1, world frame, rad/s: with the normal
    // velocity at the contact point it gives the normal velocity anywhere on the contact plane.
    Vec3 relativeSpin;
    // The region the pair rests on (a face on a face, an edge on a face), when it has more
    // than one corner; else the contact point alone. Per corner: its offset from the contact
    // point (world, m), that offset x normal (its normal velocity is normalVelocity +
    // relativeSpin . lever), and the least normal velocity its own gap asks for (m/s).
    static constexpr int SupportCornersAtMost = 8;
    int supportCount = 0;
    Vec3 supportOffset[SupportCornersAtMost];
    Vec3 supportLever[SupportCornersAtMost];
    float supportLeast[SupportCornersAtMost] = {};
};
