#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/geometry_list.h"
#include "math/mat4.h"
#include "sim/approach_memory.h"
#include "sim/body_state.h"
#include "sim/contact.h"
#include "sim/contact_scales.h"
#include "sim/contact_stats.h"
#include "sim/contact_support.h"
#include "sim/contact_trace.h"
#include "sim/island_detection.h"
#include "sim/overlap_book.h"
#include "sim/pair_materials.h"
#include "sim/stick_anchors.h"

class RigidBody;

// Detection result codes of detectContacts.
enum DetectResult { DetectAccept = 0, DetectResolved = 1, DetectIntersect = 2 };

// The contacts of the latest detection, their resolution and the gap keeping, with the pairs'
// materials they obey. The base finds no contacts.
class ContactModel {
  public:
    static constexpr int ResolveRoundLimit = 100;
    // Whether the contact needs an impulse: its points approach (or fail to part) faster than
    // the least normal velocity allows, by more than the slack.
    // With a support region, any of its corners.
    bool approaching(const Contact& c) const;
    // The approach speed of the scales; with gaps kept, the speed that closes a tenth of the
    // resting gap over a sub-step, which the gap keeping takes up again. Settling impulses
    // through a deep pile converge slowly, round after round; demanding more only costs rounds.
    float approachSlack() const;
    // Share of the resting gap a sub-step may close without an impulse.
    static constexpr float SlackShare = 0.1f;
    // Share of the difference between gap and resting gap that one pass may take up.
    static constexpr float GapRelaxation = 0.25f;
    // Share of the way a sticking contact slipped from its anchor that friction takes back
    // over one sub-step.
    static constexpr float StickRecovery = 0.25f;
    // Share of the turning about the normal since the anchor taken back over one sub-step.
    // Less than the slip's: a column of bodies turns about one axis, every layer's pair taking
    // its share back at once, and a larger share sets a tower twisting to and fro.
    static constexpr float TwistRecovery = 0.1f;

    virtual ~ContactModel() = default;

    // Extends the pair tables with the defaults and returns the body's contactId
    // (the base: 0; negative when the body cannot be registered).
    virtual int addBody(RigidBody* body, GeometryList* pieces, int fixed);
    virtual void setBodyTransform(int contactId, const Mat4* rotation, const BodyState* state);
    // 0 accept, 1 contacts resolved (current states changed), 2 bodies interpenetrate.
    virtual int detectContacts();
    // Detection island by island, where the model can; null: the world steps as one.
    virtual IslandDetection* islandDetection() { return nullptr; }

    void evaluateContact(Contact* c);
    // Sets the contact's gap (tentative states, m) and, from it, the evaluated velocities and
    // subStepLength, its least normal velocity.
    void setGap(Contact* c, float gap) const;
    // Gives the contact (with its gap set) the region it rests on: `count` corners, each an
    // offset from the contact point (world, m) with its gap in the tentative states (m).
    void setSupport(Contact* c, int count, const Vec3* offsets, const float* gaps) const;
    void applyFrictionlessImpulse(Contact* c, float e);
    void resolveContact(Contact* c);
    // The normal velocity an impulse with restitution e gives the contact, m/s.
    float normalTarget(const Contact& c, float e) const;
    // The integrator moves a position by the velocity its pass starts from, which trails the
    // momentum by the pass before: a falling body's position is where free fall puts it a
    // time `positionLag` earlier than its momentum says (one and a half passes at a steady
    // length). The energy a rebound answers is that of the position: restitution is taken from
    // the momentum's approach less that lag's speed, and the rebound leaves less it again.
    float positionLag() const { return lag_; } // s
    // The lag follows the passes' lengths over about this long, s: a falling body's lag
    // relaxes to its passes' (the one before plus half the one taken) at a rate of the pass
    // length over the time it has fallen.
    static constexpr float LagMemory = 0.1f;
    // That lag as a speed along the contact normal, m/s.
    float lagSpeed(const Contact& c) const;
    // Resolves the approaching contacts and records their impulses in the trace.
    void resolveContacts();

    // The tentative states the latest detection saw have become the accepted ones.
    void statesAccepted();
    // The accepted states changed behind the detection's back (a reset, a new body): their
    // overlaps are to be found again, no approach is remembered, and the integrator's lag
    // starts again as it does from states at rest (a reset repeats the same motion).
    void forgetAcceptedStates() {
        overlaps.known = false;
        approaches_.clear();
        anchors_.clear();
        lag_ = 0.0f;
        previousPass_ = -1.0f;
    }
    // Halving cannot get away from the latest detection's overlaps: part them from now on.
    void keepTentativeOverlaps() { overlaps.keepTentative(); }
    OverlapBook overlaps;

    int tableSize() const { return materials.friction.size(); }

    float tolerance = 0.001f; // m
    // The world the thresholds are derived from: |gravity| (m/s^2) and the longest step (s);
    // set by the simulation. Values that give no scale keep the defaults.
    void setWorld(const Vec3& gravity, float maxStep);
    ContactScales scales() const {
        return {tolerance, std::sqrt(vec3Dot(&gravity_, &gravity_)), maxStep_};
    }
    // Length of the sub-step whose tentative states the detection sees, s; set by the
    // simulation. 0: gaps are not looked at and contacts just stop approaching.
    float subStepLength = 0.0f;
    // Whether contacts keep a resting gap (and pairs about to meet are slowed to it) rather
    // than just stopping their approach.
    bool gapKeeping = true;
    float passLength = 0.0f; // s: the pass those tentative states are the end of
    // Every pair within the tolerance of the latest detection, approaching or not: an impulse
    // on one contact can make its neighbours approach, and they are resolved in the same call.
    std::vector<Contact> contacts;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    PairMaterials materials; // friction and restitution of every pair
    // Contact points approaching slower than this (m/s) meet without rebound; 0 or less: the
    // scales' bounce threshold.
    float bounceThreshold = 0.0f;
    float bounceThresholdInForce() const; // m/s
    ContactStats stats;
    ContactTrace trace; // what detections and resolutions leave for viewers and sleep

  private:
    // What one resolveContacts call keeps per contact. Impulses change momenta and velocities
    // only, so the contact points' world offsets (m) and the region's plan hold through all its
    // rounds; and a contact neither of whose bodies an impulse has reached since its latest
    // evaluation is still as evaluated.
    // At a contact point: the first tangent, the change of the relative velocity per unit
    // impulse K and, once sticking asks for it, K's inverse.
    struct PointFrame {
        Vec3 tangent;
        Mat4 k, inverse;
        bool made = false, inverted = false;
    };
    struct Working {
        Vec3 offset[2];
        PointFrame frame;          // at offset
        unsigned seen[2] = {0, 0}; // the bodies' impulse counts at that evaluation
        bool evaluated = false;
        int plan = -1; // into the resolution's plans, made when first asked for
        // The tangential relative velocity friction holds the contact points to (m/s): what
        // takes the slip since the pair's anchor back, or 0.
        Vec3 stick;
        // And the relative spin about the normal (body0's less body1's, rad/s) that takes the
        // turning about the normal since the anchor back, or 0.
        float stickSpin = 0.0f;
        bool stickMade = false;
    };
    // The approach slack and the bounce threshold (m/s) of one resolveContacts call.
    struct Thresholds {
        float slack = 0.0f, bounce = 0.0f;
    };
    void evaluateAt(Contact* c, const Vec3 offset[2]);
    bool approaching(const Contact& c, float slack) const;
    void resolveContact(Contact* c, Working* w, std::vector<SupportPlan>* plans,
                        const Thresholds& thresholds);
    // Whether an impulse reached either body of the contact since w's evaluation.
    bool reachedSince(const Contact& c, const Working& w) const;
    void countImpulse(const Contact& c);
    void resolveRounds();
    void markSeen(const Contact& c, Working* w) const;
    std::vector<Working> working_;      // by contact, during resolveContacts
    std::vector<SupportPlan> plans_;    // of the contacts resolved on a region
    std::vector<unsigned> impulses_;    // by body scene index, during resolveContacts
    std::vector<float> normalImpulses_; // by contact, N s, during resolveContacts

    // The least normal velocity for a gap in the tentative states (m) of points whose trailing
    // normal velocity is `trailing` (m/s), for a contact found apart or not.
    float leastVelocity(float gap, float trailing, bool apart) const;
    // How fast gravity makes the contact's points approach, m/s^2.
    float approachAcceleration(const Contact& c) const;
    // The impulse at the contact point as it stands, friction aiming the tangential relative
    // velocity at `stick` (m/s); whether the contact stuck. The contact's velocities are left
    // as they were: the caller evaluates it afresh where it wants it judged, since a second
    // resolution from stale ones would apply the whole impulse again (a dropped e = 0 cube
    // left as fast as it came).
    bool resolveAtPoint(Contact* c, float mu, float e, const Vec3 r[2], const Vec3& stick,
                        PointFrame* frame);
    // The velocity that takes the contact back to its anchor (m/s) and the spin about the
    // normal that turns it back (rad/s, into `spin`), forgetting an anchor it has left; and
    // the anchor a contact that stuck without one takes.
    Vec3 stickVelocity(const Contact& c, const Vec3 r[2], float* spin);
    void keepAnchor(const Contact& c, bool stuck);
    Vec3 gravity_{0.0f, 0.0f, -9.8f}; // m/s^2
    float maxStep_ = 0.01f;           // s
    float lag_ = 0.0f;                // s
    float previousPass_ = -1.0f;      // s: the latest accepted pass; negative: none yet

  public:
    // After the contact list is made: pairs the gap keeping slowed before they touched meet
    // with the speed they came with.
    void recallApproaches();
    // The approaches remembered, for island contexts that each take their own pairs' share.
    ApproachMemory& approaches() { return approaches_; }
    // The sticking contacts' anchors, shared out among islands as the approaches are.
    StickAnchors& stickAnchors() { return anchors_; }
    // The integrator's lag as the passes so far left it: each island of bodies has passes of
    // its own, and carries it from one of its sub-steps to the next.
    struct PassLag {
        float lag = 0.0f;           // s
        float previousPass = -1.0f; // s; negative: none yet
    };
    PassLag passLag() const { return {lag_, previousPass_}; }
    void setPassLag(const PassLag& p) {
        lag_ = p.lag;
        previousPass_ = p.previousPass;
    }

  private:
    ApproachMemory approaches_;
    StickAnchors anchors_;
    std::vector<std::uint64_t> listed_;
};
