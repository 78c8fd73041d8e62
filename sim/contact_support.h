#pragma once

#include "math/vec3.h"
#include "sim/contact.h"

// The normal velocity of support corner k of the contact, m/s (negative: approaching).
float supportNormalVelocity(const Contact& c, int k);

struct PressurePoint {
    Vec3 offset;     // from the contact point, world frame, m
    float least = 0; // the least normal velocity there, m/s
    // When `solved`: the impulse at the contact point (on body0, N s) and the couple with it
    // (angular impulse on body0, N m s: the normal push times the offset, crossed with the
    // normal) that leave the region as wanted, friction included. Else the point impulse at
    // `offset` is still to be found.
    Vec3 impulse;
    Vec3 couple;
    bool solved = false;
};

// Where on the contact's support region the pair's one normal impulse is to act. The point found is
// the centre of pressure: the one where a single impulse leaves every corner of the region at its
// least normal velocity, so that a face held up is held flat instead of being rocked about one edge
// by an impulse off its centre. When no point of the region can do that (the pair turns away from
// part of it, or the point lies outside), the nearest point of the region, or the corner that
// approaches most. The contact point itself for a contact without a region.
PressurePoint pressurePoint(const Contact& c, float mu);
