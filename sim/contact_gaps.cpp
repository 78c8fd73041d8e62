// The gap keeping: resting contacts keep a gap of part of the tolerance, pairs found about to
// meet within the pass are slowed to meet at it, and the speed they came with is kept for the
// meeting. With the thresholds the contact handling derives from the world's scales. World
// frame; lengths in m, velocities in m/s, times in s.
#include <algorithm>
#include <cmath>

#include "math/pair_key.h"
#include "sim/contact_model.h"
#include "sim/rigid_body.h"

float ContactModel::lagSpeed(const Contact& c) const {
    return approachAcceleration(c) * lag_;
}

float ContactModel::approachSlack() const {
    const ContactScales k = scales();
    if (!gapKeeping || !(subStepLength > 0.0f))
        return k.approachSpeed();
    return std::max(k.approachSpeed(), SlackShare * k.restingGap() / subStepLength);
}

void ContactModel::setWorld(const Vec3& gravity, float maxStep) {
    gravity_ = gravity;
    if (maxStep > 0.0f && std::isfinite(maxStep))
        maxStep_ = maxStep;
}

float ContactModel::bounceThresholdInForce() const {
    return scales().bounceThreshold(bounceThreshold);
}

void ContactModel::setGap(Contact* c, float gap) const {
    c->gap = gap;
    c->leastNormalVelocity = 0.0f;
    if (!gapKeeping || !(subStepLength > 0.0f))
        return;
    // The tentative states moved the points by the trailing velocities over the pass; the
    // repeated pass moves them by the velocities the impulses leave. Keep the gap of the
    // accepted states, so estimated, from closing by more than a share of its distance from
    // the resting gap, or open it towards the resting gap.
    const float accepted = gap - c->trailingNormalVelocity * passLength;
    c->apart = accepted > tolerance && passLength > 0.0f;
    c->leastNormalVelocity = leastVelocity(gap, c->trailingNormalVelocity, c->apart);
    if (c->apart) {
        // The gap keeping may slow this pair before it touches; it would have met at the
        // resting gap with the speed gravity adds over the rest of the way.
        const float fall = accepted - scales().restingGap();
        const float speed = c->approachSpeed;
        const float meet = speed * speed + 2.0f * approachAcceleration(*c) * fall;
        c->approachSpeed = meet > 0.0f ? std::sqrt(meet) : speed;
    }
}

float ContactModel::approachAcceleration(const Contact& c) const {
    // Gravity moves both points alike when both bodies move: only a still body's partner
    // is drawn towards it. Normal from body1 to body0: approaching is -(a0 - a1) . n.
    const float along = vec3Dot(&gravity_, &c.normal);
    return (c.body1->still() ? -along : 0.0f) + (c.body0->still() ? along : 0.0f);
}

void ContactModel::recallApproaches() {
    listed_.clear();
    for (Contact& c : contacts) {
        const std::uint64_t pair = pairKey(c.body0->sceneIndex, c.body1->sceneIndex);
        listed_.push_back(pair);
        if (!c.apart && !approaches_.empty())
            c.approachSpeed = std::max(c.approachSpeed, approaches_.recall(pair));
    }
    approaches_.keepOnly(listed_);
    anchors_.keepOnly(listed_);
}

float ContactModel::leastVelocity(float gap, float trailing, bool apart) const {
    const ContactScales k = scales();
    const float accepted = gap - trailing * passLength;
    const float resting = k.restingGap();
    // Found ahead of time (the tentative states are a pass further on): a rebound now would
    // start from up there and gain that height. The whole gap may close this pass; the speed
    // it came with is remembered for the meeting.
    if (apart)
        return (resting - accepted) / passLength;
    const float least = GapRelaxation * (resting - accepted) / subStepLength;
    return gap < 0.0f ? std::min(least, k.maxPartingSpeed()) : least;
}
