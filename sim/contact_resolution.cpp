// Impulses that remove the approach of contact points, with restitution and Coulomb friction.
// All vectors are in the world frame; velocities in m/s, momenta in kg m/s and kg m^2/s,
// impulses in N s. Impulses act on the bodies' accepted (current) states.
#include <algorithm>
#include <cmath>

#include "math/mat4.h"
#include "math/pair_key.h"
#include "math/vec3.h"
#include "sim/contact_model.h"
#include "sim/contact_support.h"
#include "sim/rigid_body.h"

namespace {

// Value forms of the math helpers, for the loops that run per contact and round.
inline Vec3 plus(const Vec3& a, const Vec3& b) {
    Vec3 r;
    vec3Add(&r, &a, &b);
    return r;
}
inline Vec3 minus(const Vec3& a, const Vec3& b) {
    Vec3 r;
    vec3Sub(&r, &a, &b);
    return r;
}
inline Vec3 times(float s, const Vec3& v) {
    Vec3 r;
    vec3Scale(&r, &v, s);
    return r;
}
inline Vec3 crossed(const Vec3& a, const Vec3& b) {
    Vec3 r;
    vec3Cross(&r, &a, &b);
    return r;
}
inline float dotted(const Vec3& a, const Vec3& b) {
    return vec3Dot(&a, &b);
}
inline Vec3 transformed(const Mat4& m, const Vec3& p) {
    Vec3 r;
    mat4TransformPoint(&r, &m, &p);
    return r;
}

// Contact point relative to the centre of mass, world orientation (a pure rotation).
Vec3 offset(const RigidBody* body, const Vec3* point) {
    Vec3 r;
    mat4TransformPoint(&r, &body->current->rotation, point);
    return r;
}

// World velocity of the body point at offset r: v + omega x r, with v the velocity of the
// state's momentum (`fromMomentum`) or the state's own velocity. The integrator's velocity
// trails the momentum by one step (the last step of gravity), but every impulse sets the
// velocity from the momentum: judging a contact by the trailing velocity left each resolved
// contact approaching by a step of gravity, and the pass after it closed the gap by g h^2
// (about 1 mm at 10 ms) into interpenetration.
Vec3 pointVelocity(const RigidBody& body, const Vec3& r, bool fromMomentum) {
    const BodyState& s = *body.current;
    const Vec3 v = fromMomentum ? times(body.inverseMass, s.linearMomentum) : s.velocity;
    return plus(v, crossed(s.angularVelocity, r));
}

// Momenta and velocities of both bodies after impulse J at the contact (+J on body 0), with
// the couple C (angular impulse, N m s; +C on body 0) of a push spread over a region.
struct Outcome {
    Vec3 momentum[2], angularMomentum[2], velocity[2], angularVelocity[2];
    Vec3 point[2];         // the contact points' velocities
    Vec3 relativeVelocity; // of the contact points
};

Outcome afterImpulse(const Contact& c, const Vec3 r[2], const Vec3& impulse,
                     const Vec3& couple = Vec3{}) {
    Outcome o;
    RigidBody* bodies[2] = {c.body0, c.body1};
    Vec3* point = o.point;
    for (int b = 0; b < 2; ++b) {
        const BodyState& s = *bodies[b]->current;
        const Vec3 j = b == 1 ? times(-1.0f, impulse) : impulse;
        const Vec3 turn = b == 1 ? times(-1.0f, couple) : couple;
        o.momentum[b] = plus(s.linearMomentum, j);
        o.angularMomentum[b] = plus(s.angularMomentum, plus(crossed(r[b], j), turn));
        o.velocity[b] = times(bodies[b]->inverseMass, o.momentum[b]);
        o.angularVelocity[b] = transformed(s.inverseInertiaWorld, o.angularMomentum[b]);
        point[b] = plus(o.velocity[b], crossed(o.angularVelocity[b], r[b]));
    }
    o.relativeVelocity = minus(point[0], point[1]);
    return o;
}

void commit(const Contact& c, const Outcome& o) {
    RigidBody* bodies[2] = {c.body0, c.body1};
    for (int b = 0; b < 2; ++b) {
        if (bodies[b]->fixed())
            continue; // moves no matter what; islands stepping at once share it read only
        BodyState& s = *bodies[b]->current;
        s.linearMomentum = o.momentum[b];
        s.angularMomentum = o.angularMomentum[b];
        s.velocity = o.velocity[b];
        s.angularVelocity = o.angularVelocity[b];
    }
}

// What evaluating the contact at offsets r finds once `o`, found for those offsets, is
// committed, without forming again what o holds: a moving body's momentum and velocity are
// then o's, and so are both its point velocities. A fixed body keeps its state.
void evaluateCommitted(Contact* c, const Vec3 r[2], const Outcome& o) {
    const RigidBody* bodies[2] = {c->body0, c->body1};
    Vec3 point[2], trailing[2];
    for (int b = 0; b < 2; ++b) {
        if (bodies[b]->fixed()) {
            point[b] = pointVelocity(*bodies[b], r[b], true);
            trailing[b] = pointVelocity(*bodies[b], r[b], false);
        } else {
            point[b] = trailing[b] = o.point[b];
        }
    }
    c->pointVelocity0 = point[0];
    c->pointVelocity1 = point[1];
    c->relativeVelocity = minus(point[0], point[1]);
    c->normalVelocity = dotted(c->relativeVelocity, c->normal);
    c->trailingNormalVelocity = dotted(minus(trailing[0], trailing[1]), c->normal);
    c->relativeSpin = minus(c->body0->current->angularVelocity, c->body1->current->angularVelocity);
}

// K = (m0 + m1) I - C0 W0 C0 - C1 W1 C1, C the cross-product matrix of r: the change of the
// relative point velocity per unit impulse.
Mat4 collisionMatrix(const Contact& c, const Vec3 r[2]) {
    Mat4 k;
    const float m = c.body0->inverseMass + c.body1->inverseMass;
    for (int i = 0; i < 16; ++i)
        k[i] = 0.0f;
    k[0] = k[5] = k[10] = m;
    RigidBody* bodies[2] = {c.body0, c.body1};
    for (int b = 0; b < 2; ++b) {
        Mat4 cross, wc, cwc;
        mat4CrossMatrix(&cross, &r[b]);
        mat4Multiply(&wc, &bodies[b]->current->inverseInertiaWorld, &cross);
        mat4Multiply(&cwc, &cross, &wc);
        for (int i = 0; i < 16; ++i)
            k[i] -= cwc[i];
    }
    k[15] = 1.0f;
    return k;
}

// First tangent: n x r0 normalised. When r0 (nearly) lies along n, as for a point straight
// below the centre of mass, that cross product is noise or zero; then any unit vector
// perpendicular to n does, chosen from the axis n is least aligned with. The friction impulse
// depends only on the tangent plane, not on the basis within it.
Vec3 firstTangent(const Vec3& n, const Vec3& r0) {
    Vec3 t;
    vec3Cross(&t, &n, &r0);
    const float length = std::sqrt(vec3Dot(&t, &t));
    const float reach = std::sqrt(vec3Dot(&r0, &r0));
    if (!(length > 1e-4f * reach) || !std::isfinite(length)) {
        Vec3 axis{1.0f, 0.0f, 0.0f};
        if (std::fabs(n.y) < std::fabs(n.x) && std::fabs(n.y) <= std::fabs(n.z))
            axis = Vec3{0.0f, 1.0f, 0.0f};
        else if (std::fabs(n.z) < std::fabs(n.x) && std::fabs(n.z) < std::fabs(n.y))
            axis = Vec3{0.0f, 0.0f, 1.0f};
        vec3Cross(&t, &n, &axis);
        const float l = std::sqrt(vec3Dot(&t, &t));
        vec3Scale(&t, &t, 1.0f / l);
        return t;
    }
    vec3Scale(&t, &t, 1.0f / length);
    return t;
}

// A world offset in the body's own coordinates (the rotation's transpose).
Vec3 inverseRotate(const RigidBody* body, const Vec3& w) {
    const float* m = body->current->rotation.m;
    return Vec3{m[0] * w.x + m[1] * w.y + m[2] * w.z, m[4] * w.x + m[5] * w.y + m[6] * w.z,
                m[8] * w.x + m[9] * w.y + m[10] * w.z};
}
// An anchor is kept in the frame of the pair's body with the lower scene index, whichever
// body the contact lists first.
struct AnchoredPair {
    const RigidBody* lower;
    const RigidBody* higher;
    bool lowerFirst; // the lower body is the contact's body0
};
AnchoredPair anchoredPair(const Contact& c) {
    const bool lowerFirst = c.body0->sceneIndex < c.body1->sceneIndex;
    return {lowerFirst ? c.body0 : c.body1, lowerFirst ? c.body1 : c.body0, lowerFirst};
}

// The higher body's rotation in the lower body's frame, R_l^T R_h.
Mat4 relativeTurn(const AnchoredPair& p) {
    Mat4 back, turn;
    mat4Transpose(&back, &p.lower->current->rotation);
    mat4Multiply(&turn, &back, &p.higher->current->rotation);
    return turn;
}

} // namespace

void ContactModel::evaluateContact(Contact* c) {
    const Vec3 r[2] = {offset(c->body0, &c->point0), offset(c->body1, &c->point1)};
    evaluateAt(c, r);
    c->approachSpeed = std::max(0.0f, -c->normalVelocity - lagSpeed(*c));
}

void ContactModel::evaluateAt(Contact* c, const Vec3 r[2]) {
    const Vec3& r0 = r[0];
    const Vec3& r1 = r[1];
    c->pointVelocity0 = pointVelocity(*c->body0, r0, true);
    c->pointVelocity1 = pointVelocity(*c->body1, r1, true);
    c->relativeVelocity = minus(c->pointVelocity0, c->pointVelocity1);
    c->normalVelocity = dotted(c->relativeVelocity, c->normal);
    const Vec3 p0 = pointVelocity(*c->body0, r0, false), p1 = pointVelocity(*c->body1, r1, false);
    c->trailingNormalVelocity = dotted(minus(p0, p1), c->normal);
    c->relativeSpin = minus(c->body0->current->angularVelocity, c->body1->current->angularVelocity);
}

bool ContactModel::approaching(const Contact& c) const {
    return approaching(c, approachSlack());
}

bool ContactModel::approaching(const Contact& c, float slack) const {
    if (c.supportCount < 2)
        return c.normalVelocity < c.leastNormalVelocity - slack;
    for (int k = 0; k < c.supportCount; ++k) {
        if (supportNormalVelocity(c, k) < c.supportLeast[k] - slack)
            return true;
    }
    return false;
}

float ContactModel::normalTarget(const Contact& c, float e) const {
    if (c.apart)
        return c.leastNormalVelocity;
    // Without restitution the approach stops, but for the step of force the momentum is ahead
    // of the trailing velocity by. With it, the speed the momentum leaves, less the lag, rises
    // as high as e times the approach speed would in the same recurrence.
    const float rebound =
        e > 0.0f ? e * c.approachSpeed - lagSpeed(c) : c.normalVelocity - c.trailingNormalVelocity;
    return std::max(rebound, c.leastNormalVelocity);
}

void ContactModel::setSupport(Contact* c, int count, const Vec3* offsets, const float* gaps) const {
    c->supportCount = count >= 2 ? std::min(count, Contact::SupportCornersAtMost) : 0;
    for (int k = 0; k < c->supportCount; ++k) {
        c->supportOffset[k] = offsets[k];
        vec3Cross(&c->supportLever[k], &offsets[k], &c->normal);
        // The corner's trailing normal velocity: the contact point's plus the spin's share.
        const float trailing =
            c->trailingNormalVelocity + vec3Dot(&c->relativeSpin, &c->supportLever[k]);
        c->supportLeast[k] =
            gapKeeping && subStepLength > 0.0f ? leastVelocity(gaps[k], trailing, c->apart) : 0.0f;
    }
}

void ContactModel::applyFrictionlessImpulse(Contact* c, float e) {
    const Vec3& n = c->normal;
    const float wanted = normalTarget(*c, e) - c->normalVelocity; // change of normal velocity
    const Vec3 r[2] = {offset(c->body0, &c->point0), offset(c->body1, &c->point1)};
    // Normal velocity change per unit normal impulse: m0 + m1 + k0 + k1, with
    // k = n . ((W (r x n)) x r) the share of the rotation.
    RigidBody* bodies[2] = {c->body0, c->body1};
    float k[2];
    for (int b = 0; b < 2; ++b) {
        Vec3 rn, wrn, turned;
        vec3Cross(&rn, &r[b], &n);
        mat4TransformPoint(&wrn, &bodies[b]->current->inverseInertiaWorld, &rn);
        vec3Cross(&turned, &wrn, &r[b]);
        k[b] = vec3Dot(&n, &turned);
    }
    const float j = wanted / (k[1] + k[0] + c->body1->inverseMass + c->body0->inverseMass);
    Vec3 impulse;
    vec3Scale(&impulse, &n, j);
    if (!vec3Finite(impulse)) {
        ++stats.nonFiniteImpulses;
        return;
    }
    commit(*c, afterImpulse(*c, r, impulse));
}

void ContactModel::resolveContact(Contact* c) {
    Working w;
    w.offset[0] = offset(c->body0, &c->point0);
    w.offset[1] = offset(c->body1, &c->point1);
    std::vector<SupportPlan> plans;
    resolveContact(c, &w, &plans, Thresholds{approachSlack(), bounceThresholdInForce()});
}

void ContactModel::resolveContact(Contact* c, Working* w, std::vector<SupportPlan>* plans,
                                  const Thresholds& thresholds) {
    ++stats.contactsResolved;
    const int i0 = c->body0->sceneIndex, i1 = c->body1->sceneIndex;
    const float mu = materials.friction(i0, i1);
    const float e = c->approachSpeed < thresholds.bounce ? 0.0f : materials.restitution(i0, i1);
    if (c->apart && e > 0.0f)
        approaches_.remember(pairKey(i0, i1), c->approachSpeed);
    if (!w->stickMade) {
        w->stickSpin = 0.0f;
        w->stick = mu > 0.0f ? stickVelocity(*c, w->offset, &w->stickSpin) : Vec3{};
        w->stickMade = true;
    }
    // An impact rebounds from the contact point, where the pair meets first. Once that point
    // no longer approaches, corners of the region still may (a face turning onto the other):
    // they meet without rebound.
    const bool impact =
        e > 0.0f && !c->apart && c->normalVelocity < c->leastNormalVelocity - thresholds.slack;
    if (impact || c->supportCount < 2) {
        const bool stuck = resolveAtPoint(c, mu, e, w->offset, w->stick, &w->frame);
        // The stored velocities must describe the committed states: a second resolution from
        // stale ones would apply the whole impulse again.
        evaluateAt(c, w->offset);
        keepAnchor(*c, stuck);
        return;
    }
    // A pair resting on a region: the one impulse goes to its centre of pressure, asked for
    // the least normal velocity there, and the contact then goes back to its own point.
    if (w->plan < 0) {
        w->plan = static_cast<int>(plans->size());
        plans->push_back(planSupport(*c, scales()));
    }
    const PressurePoint at = pressurePoint(*c, mu, w->stick, w->stickSpin, &(*plans)[w->plan]);
    const Vec3& shift = at.offset;
    if (at.solved) {
        // The push spread over the region: its resultant at the contact point and the couple
        // that puts it at the centre of pressure.
        if (!vec3Finite(at.impulse) || !vec3Finite(at.couple)) {
            ++stats.nonFiniteImpulses;
            return;
        }
        const Outcome o = afterImpulse(*c, w->offset, at.impulse, at.couple);
        commit(*c, o);
        evaluateCommitted(c, w->offset, o);
        keepAnchor(*c, at.stuck);
        return;
    }
    const Vec3 point0 = c->point0, point1 = c->point1;
    const float least = c->leastNormalVelocity;
    const Vec3 toBody0 = inverseRotate(c->body0, shift), toBody1 = inverseRotate(c->body1, shift);
    vec3AddTo(&c->point0, &toBody0);
    vec3AddTo(&c->point1, &toBody1);
    c->leastNormalVelocity = at.least;
    const Vec3 shifted[2] = {offset(c->body0, &c->point0), offset(c->body1, &c->point1)};
    evaluateAt(c, shifted);
    PointFrame frame;
    const bool stuck = resolveAtPoint(c, mu, 0.0f, shifted, w->stick, &frame);
    c->point0 = point0;
    c->point1 = point1;
    c->leastNormalVelocity = least;
    evaluateAt(c, w->offset);
    keepAnchor(*c, stuck);
}

Vec3 ContactModel::stickVelocity(const Contact& c, const Vec3 r[2], float* spin) {
    const std::uint64_t pair = pairKey(c.body0->sceneIndex, c.body1->sceneIndex);
    const StickAnchors::Anchor* anchor = anchors_.find(pair);
    if (!anchor)
        return Vec3{};
    const AnchoredPair p = anchoredPair(c);
    const RigidBody *lower = p.lower, *higher = p.higher;
    const bool lowerFirst = p.lowerFirst;
    // Body0's contact point (world, m) as the higher body carries it, and where the lower
    // body would have carried it had the pair kept its placement since it stuck.
    const Vec3 at = plus(c.body0->current->position, r[0]);
    const Vec3 onHigher = inverseRotate(higher, minus(at, higher->current->position));
    const Vec3 onLower = plus(transformed(anchor->turn, onHigher), anchor->shift);
    const Vec3 kept = plus(lower->current->position, offset(lower, &onLower));
    const Vec3 slip = lowerFirst ? minus(kept, at) : minus(at, kept); // body0's less body1's
    // And the higher body's centre against where that placement puts it: rolling, or turning
    // onto another face, moves it while the contact point hardly slips, and the old placement
    // would then pull the contact point along a path it no longer has. Holding only small
    // departures leaves rolling free.
    const Vec3 centre = minus(higher->current->position,
                              plus(lower->current->position, offset(lower, &anchor->shift)));
    const float reach = scales().stickReach();
    if (!(dotted(slip, slip) <= reach * reach) || !(dotted(centre, centre) <= reach * reach)) {
        anchors_.forget(pair);
        return Vec3{};
    }
    if (!(subStepLength > 0.0f))
        return Vec3{};
    const Vec3 along = minus(slip, times(dotted(slip, c.normal), c.normal));
    // The turning since the anchor, D = (R_l^T R_h) turn^T in the lower body's frame: small,
    // so its rotation vector is the skew part. A pair held at one point per pass turns about
    // the normal a little at every pass, which the point's slip hardly shows while the bodies'
    // far ends walk round.
    const Mat4 now = relativeTurn(p);
    Mat4 undo, turned;
    mat4Transpose(&undo, &anchor->turn);
    mat4Multiply(&turned, &now, &undo);
    const auto at2 = [&](int row, int col) { return turned.m[col * 4 + row]; };
    const Vec3 local{0.5f * (at2(2, 1) - at2(1, 2)), 0.5f * (at2(0, 2) - at2(2, 0)),
                     0.5f * (at2(1, 0) - at2(0, 1))};
    const float twist = dotted(offset(lower, &local), c.normal); // the higher body's, rad
    *spin = (lowerFirst ? TwistRecovery : -TwistRecovery) * twist / subStepLength;
    return times(-StickRecovery / subStepLength, along);
}

void ContactModel::keepAnchor(const Contact& c, bool stuck) {
    const std::uint64_t pair = pairKey(c.body0->sceneIndex, c.body1->sceneIndex);
    if (!stuck || anchors_.find(pair))
        return;
    // The higher body's placement in the lower body's frame: R_l^T R_h and R_l^T (p_h - p_l).
    const AnchoredPair p = anchoredPair(c);
    StickAnchors::Anchor anchor;
    anchor.turn = relativeTurn(p);
    anchor.shift =
        inverseRotate(p.lower, minus(p.higher->current->position, p.lower->current->position));
    anchors_.set(pair, anchor);
}

bool ContactModel::resolveAtPoint(Contact* c, float mu, float e, const Vec3 r[2], const Vec3& stick,
                                  PointFrame* frame) {
    if (mu == 0.0f) {
        applyFrictionlessImpulse(c, e);
        return false;
    }
    const Vec3& n = c->normal;
    // Tangential velocities count from the one friction aims at.
    const Vec3 u = minus(c->relativeVelocity, stick);

    if (!frame->made) {
        frame->tangent = firstTangent(n, r[0]);
        frame->k = collisionMatrix(*c, r);
        frame->made = true;
    }
    // Tangent basis and the sliding speed in the tangent plane.
    const Vec3& t1 = frame->tangent;
    Vec3 t2;
    vec3Cross(&t2, &n, &t1);
    const float vt1 = vec3Dot(&t1, &u), vt2 = vec3Dot(&t2, &u);
    const float s = std::sqrt(vt2 * vt2 + vt1 * vt1);
    const Mat4& k = frame->k;

    // Sliding impulse: along the normal tilted against the sliding direction by mu.
    Vec3 d = n;
    if (!(static_cast<double>(s) < scales().approachSpeed())) {
        Vec3 slide, a, b;
        vec3Scale(&a, &t1, vt1);
        vec3Scale(&b, &t2, vt2);
        vec3Add(&slide, &a, &b);
        vec3Scale(&slide, &slide, mu / s);
        vec3Sub(&d, &n, &slide);
    }
    Vec3 kd;
    mat4TransformPoint(&kd, &k, &d);
    const float vn = vec3Dot(&u, &n);
    const float wanted = normalTarget(*c, e) - vn; // change of the normal velocity
    const float j = wanted / vec3Dot(&kd, &n);
    Vec3 impulse;
    vec3Scale(&impulse, &d, j);
    Outcome o = afterImpulse(*c, r, impulse);

    // Friction that reverses the tangential motion would do work: stick instead, with the
    // impulse that leaves the tangential velocity aimed at and -e times the normal one.
    const Vec3 after = minus(o.relativeVelocity, stick);
    const float after1 = vec3Dot(&after, &t1);
    const float after2 = vec3Dot(&after, &t2);
    const bool stuck = frictionReverses(vt1, vt2, after1, after2);
    if (stuck) {
        if (!frame->inverted) {
            // A singular K leaves the identity: D itself is applied.
            mat4Inverse(&frame->inverse, &k);
            frame->inverted = true;
        }
        const Mat4& inverse = frame->inverse;
        Vec3 target, a, b;
        vec3Scale(&target, &n, wanted);
        vec3Scale(&a, &t1, vt1);
        vec3Scale(&b, &t2, vt2);
        vec3SubFrom(&target, &a);
        vec3SubFrom(&target, &b);
        mat4TransformPoint(&impulse, &inverse, &target);
        o = afterImpulse(*c, r, impulse);
    }
    if (!vec3Finite(impulse)) {
        ++stats.nonFiniteImpulses;
        return false;
    }
    commit(*c, o);
    return stuck;
}

bool ContactModel::reachedSince(const Contact& c, const Working& w) const {
    const int i[2] = {c.body0->sceneIndex, c.body1->sceneIndex};
    for (int b = 0; b < 2; ++b) {
        if (i[b] < 0 || impulses_[i[b]] != w.seen[b])
            return true;
    }
    return false;
}

void ContactModel::countImpulse(const Contact& c) {
    for (const RigidBody* body : {c.body0, c.body1}) {
        if (body->sceneIndex >= 0)
            ++impulses_[body->sceneIndex];
    }
}

void ContactModel::markSeen(const Contact& c, Working* w) const {
    const int i[2] = {c.body0->sceneIndex, c.body1->sceneIndex};
    for (int b = 0; b < 2; ++b)
        w->seen[b] = i[b] >= 0 ? impulses_[i[b]] : 0;
    w->evaluated = true;
}

void ContactModel::resolveContacts() {
    normalImpulses_.assign(contacts.size(), 0.0f);
    resolveRounds();
    trace.resolvedPairs.clear();
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        if (normalImpulses_[i] != 0.0f)
            trace.resolvedPairs.push_back(
                {contacts[i].body0, contacts[i].body1, normalImpulses_[i]});
    }
}

void ContactModel::resolveRounds() {
    // Each round brings every approaching contact to rest or apart; impulses on shared bodies
    // can make earlier ones approach again, so rounds repeat. A body wedged between fixed ones
    // with e = 1 would do so for ever: the rounds are bounded.
    // Each contact is judged on the states as earlier impulses of the round left them.
    int slots = 0;
    for (const Contact& c : contacts)
        slots = std::max({slots, c.body0->sceneIndex + 1, c.body1->sceneIndex + 1});
    impulses_.assign(slots, 0);
    working_.assign(contacts.size(), Working{});
    plans_.clear();
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const Contact& c = contacts[i];
        working_[i].offset[0] = offset(c.body0, &c.point0);
        working_[i].offset[1] = offset(c.body1, &c.point1);
    }
    // They depend on the scales and the sub-step alone, which no round changes.
    const Thresholds thresholds{approachSlack(), bounceThresholdInForce()};
    for (int round = 0; round < ResolveRoundLimit; ++round) {
        bool resolved = false;
        for (std::size_t i = 0; i < contacts.size(); ++i) {
            Contact& c = contacts[i];
            Working& w = working_[i];
            if (!w.evaluated || reachedSince(c, w)) {
                evaluateAt(&c, w.offset);
                markSeen(c, &w);
            }
            if (approaching(c, thresholds.slack)) {
                // Ends with the contact evaluated on the states it leaves. Body 0 took +J,
                // body 1 -J; a fixed body's state keeps no record of it.
                RigidBody* moved = c.body0->fixed() ? c.body1 : c.body0;
                const float sign = moved == c.body0 ? 1.0f : -1.0f;
                const Vec3 before = moved->current->linearMomentum;
                resolveContact(&c, &w, &plans_, thresholds);
                Vec3 taken;
                vec3Sub(&taken, &moved->current->linearMomentum, &before);
                normalImpulses_[i] += sign * vec3Dot(&taken, &c.normal);
                countImpulse(c);
                markSeen(c, &w);
                resolved = true;
            }
        }
        if (!resolved)
            return;
    }
    for (Contact& c : contacts) {
        evaluateContact(&c);
        if (approaching(c)) {
            ++stats.resolveBoundHits;
            return;
        }
    }
}
