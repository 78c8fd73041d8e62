#pragma once

// Every length and speed the contact handling compares against, derived from the scene's own
// scales so that one scene written in metres, millimetres or at any other scale moves alike:
// lengths from the contact tolerance (m, or whatever the scene's length unit is), speeds from
// the tolerance over the longest step and from gravity over that step. The shares below are
// chosen so that at the default tolerance (1 mm), step (10 ms) and gravity (9.8 m/s^2) every
// value is what it has always been.
struct ContactScales {
    // The scales themselves.
    float tolerance = 0.001f; // m
    float gravity = 9.8f;     // |g|, m/s^2
    float maxStep = 0.01f;    // s

    // Shares of the tolerance.
    // The gap resting contacts keep: far enough from touching that the float resolution of
    // positions and the slight tilts of bodies pushed at one point per pair do not make
    // resting bodies overlap, inside the tolerance so that they stay in contact.
    static constexpr float RestingGapShare = 0.5f;
    // Support regions narrower than this share are a point.
    static constexpr float PointRegionShare = 1e-3f;
    // A body that moves less than this share keeps its contacts as they were (sleep).
    static constexpr float QuietShare = 0.5f;
    // A sticking contact whose pair has left the placement it stuck in by more than this share,
    // at the contact point or at a centre of mass, has let go (it slid, rolled or parted):
    // friction no longer pulls it back.
    static constexpr float StickReachShare = 0.5f;

    // Shares of the tolerance per longest step (a speed).
    // Normal velocities closer to the wanted one than this are rounding noise left by the
    // impulses themselves, which resting stacks would otherwise answer pass after pass. Also
    // the tangential speed below which a contact does not slide.
    static constexpr float ApproachShare = 1e-5f;
    // Fastest a pair that already overlapped in the accepted states is parted: the gap keeping
    // would part a deep overlap at its depth's share per sub-step, which throws bodies placed
    // into each other apart.
    static constexpr float PartingShare = 1.0f;
    // The least bounce threshold, for scenes with little or no gravity.
    static constexpr float BounceFloorShare = 0.25f;

    // Contact points approaching slower than this many steps of gravity meet without
    // rebound: a resting body approaches by a step of gravity every pass, and bouncing that
    // back kept it hopping.
    static constexpr float BounceStepsOfGravity = 0.25f / (9.8f * 0.01f);

    float restingGap() const { return RestingGapShare * tolerance; }
    float pointRegion() const { return PointRegionShare * tolerance; }
    float quietDistance() const { return QuietShare * tolerance; }
    float stickReach() const { return StickReachShare * tolerance; }
    float approachSpeed() const { return ApproachShare * tolerance / maxStep; }
    float maxPartingSpeed() const { return PartingShare * tolerance / maxStep; }
    // `chosen` > 0 overrides the derived threshold.
    float bounceThreshold(float chosen = 0.0f) const;
};
