#pragma once

#include "math/vec3.h"
#include "sim/contact.h"
#include "sim/contact_scales.h"

// Whether the sliding impulse turned the tangential velocity (t1, t2 along two tangents, m/s)
// against the way it slid before: such friction would do work, and the contact sticks instead.
template <class T> bool frictionReverses(T before1, T before2, T after1, T after2) {
    return after1 * before1 + after2 * before2 < T(0);
}

// The normal velocity of support corner k of the contact, m/s (negative: approaching). Inline:
// every round asks it of every corner of every contact.
inline float supportNormalVelocity(const Contact& c, int k) {
    return c.normalVelocity + vec3Dot(&c.relativeSpin, &c.supportLever[k]);
}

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
    bool stuck = false; // the solved impulse holds the contact points together
};

// What the centre of pressure is found from that impulses on the pair do not change: the region
// in the contact plane, the plane of least normal velocities fitted over it, the contact point's
// offsets from both centres of mass and the change of the motion per unit impulse and couple.
// It holds while the bodies' positions and orientations do (one resolution of the contact list),
// so a contact resolved round after round fits and factors it once.
struct SupportPlan {
    // Regions smaller than this are a point (m); slower tangential motion is no sliding (m/s).
    double pointRegion = 1e-6;
    double slidingSpeed = 1e-6;
    int dims = 0; // 2: an area, 1: a segment, 0: a point (no fit)
    bool fitted = false;
    double axis[2][3] = {};                           // unit tangents of the region
    double at[Contact::SupportCornersAtMost][2] = {}; // corners along the axes, m
    double turn = 1.0;  // 1: the corners go anticlockwise about the normal, -1: clockwise
    double fit[3] = {}; // least normal velocity: a + b p + c q
    // An area's mean distance from its centroid, m: friction spread evenly over it resists
    // turning about the normal with at most mu times the push times this (0.383 a for a
    // square of side a, 2/3 r for a disc).
    double twistReach = 0.0;
    double offset[2][3] = {}; // contact point from each body, world, m
    // Motion change per unit impulse along the normal and both axes, per unit couple about
    // axis x normal for each axis, and per unit couple about the normal.
    double change[6][6] = {};
    // An elimination with row pivots of a system of at most 6 unknowns, kept to solve it for
    // any right-hand side by the very operations solving it afresh would do.
    struct Elimination {
        bool made = false, regular = false;
        int n = 0;
        int pivot[6] = {};
        // Upper triangle and diagonal: the eliminated matrix; below: the factor of the pivot
        // row taken from row r when column c was eliminated, [r][c], rows numbered as they stood
        // then (a right-hand side is swapped as it goes, as the matrix was).
        double lu[6][6] = {};
    };
    // The system of a push along the normal (no sliding to tilt it) with its couples, and the
    // sticking systems, with the turning about the normal held (0) or left free (1): they
    // depend on the plan alone, and a pair resting on an area is solved with them round after
    // round.
    Elimination normalPush;
    Elimination sticking[2];
};
SupportPlan planSupport(const Contact& c, const ContactScales& scales);

// Where on the contact's support region the pair's one normal impulse is to act. The point found is
// the centre of pressure: the one where a single impulse leaves every corner of the region at its
// least normal velocity, so that a face held up is held flat instead of being rocked about one edge
// by an impulse off its centre. When no point of the region can do that (the pair turns away from
// part of it, or the point lies outside), the nearest point of the region, or the corner that
// approaches most. The contact point itself for a contact without a region.
// From a plan of the contact made on the present positions. Friction aims the tangential
// relative velocity at the contact point at `aim` (world, m/s; in the contact plane) and the
// relative spin about the normal at `aimSpin` (rad/s).
PressurePoint pressurePoint(const Contact& c, float mu, const Vec3& aim, float aimSpin,
                            SupportPlan* plan);
