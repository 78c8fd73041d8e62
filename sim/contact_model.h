#pragma once

#include <cstdint>
#include <vector>

#include "geometry/geometry_list.h"
#include "math/mat4.h"
#include "sim/body_state.h"
#include "sim/contact.h"
#include "sim/contact_snapshot.h"
#include "sim/contact_support.h"
#include "sim/island_detection.h"
#include "sim/pair_table.h"

class RigidBody;

// Counters of the contact machinery, read by status displays and the command-line tool.
struct ContactStats {
    long long contactsResolved = 0;  // resolveContact calls
    long long resolveBoundHits = 0;  // resolveContacts stopped by its round bound
    long long nonFiniteImpulses = 0; // impulses refused because they were not finite
};

// Detection result codes of detectContacts.
enum DetectResult { DetectAccept = 0, DetectResolved = 1, DetectIntersect = 2 };

// Pair tables, the contact list and contact resolution. The base finds no contacts.
class ContactModel {
  public:
    static constexpr int ResolveRoundLimit = 100;
    // Contact points approach when their normal velocity is below minus this, in m/s. Slower
    // "approaches" are rounding noise left by the impulses themselves (down to -1e-45 m/s);
    // counting them made resting stacks repeat their passes hundreds of times per sub-step.
    static constexpr float ApproachSpeed = 1e-6f;
    // Whether the contact needs an impulse: its points approach (or fail to part) faster than
    // the least normal velocity allows, by more than the slack.
    // With a support region, any of its corners.
    bool approaching(const Contact& c) const;
    // ApproachSpeed; with gaps kept, the speed that closes a tenth of the resting gap over a
    // sub-step, which the gap keeping takes up again. Settling impulses through a deep pile
    // converge slowly, round after round; demanding more only costs rounds.
    float approachSlack() const;
    // Share of the tolerance that resting contacts keep as their gap: far enough from touching
    // that the float resolution of positions (about 1e-6 m at 10 m) and the slight tilts of
    // bodies pushed at one point per pair do not make resting bodies overlap (a quarter of it
    // halved deep piles' steps three times per sub-step, half of it under twice), inside the
    // tolerance so that they stay in contact.
    static constexpr float RestingGapShare = 0.5f;
    // Share of the resting gap a sub-step may close without an impulse.
    static constexpr float SlackShare = 0.1f;
    // Share of the difference between gap and resting gap that one pass may take up.
    static constexpr float GapRelaxation = 0.25f;
    // Fastest a pair that already overlapped in the accepted states is parted, m/s: the gap
    // keeping would part a deep overlap at its depth's share per sub-step, which throws
    // bodies placed into each other apart.
    static constexpr float MaxPartingSpeed = 0.1f;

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
    static float normalTarget(const Contact& c, float e);
    void resolveContacts();

    // Overlaps are told apart by whether the accepted states had them: a new one halves the
    // pass, one that was there already (bodies placed into each other, or rounding the halving
    // cannot get below) is parted by its contact. Pair keys are (first id << 32) | second id,
    // sorted.
    // The tentative states the latest detection saw have become the accepted ones.
    void statesAccepted();
    // The accepted states changed behind the detection's back (a reset, a new body): their
    // overlaps are to be found again.
    void forgetAcceptedStates() { acceptedOverlapsKnown = false; }
    // Halving cannot get away from the latest detection's overlaps: part them from now on.
    void keepTentativeOverlaps();
    // Whether the pair overlapped in the accepted states.
    bool overlappedBefore(std::uint64_t key) const;
    std::vector<std::uint64_t> acceptedOverlaps;
    std::vector<std::uint64_t> tentativeOverlaps; // of the latest detection
    bool acceptedOverlapsKnown = false;

    int tableSize() const { return tableSize_; }

    float tolerance = 0.001f; // m
    // Length of the sub-step whose tentative states the detection sees, s; set by the
    // simulation. 0: gaps are not looked at and contacts just stop approaching.
    float subStepLength = 0.0f;
    float passLength = 0.0f; // s: the pass those tentative states are the end of
    // Every pair within the tolerance of the latest detection, approaching or not: an impulse
    // on one contact can make its neighbours approach, and they are resolved in the same call.
    std::vector<Contact> contacts;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    PairTable friction;
    PairTable restitution;
    float defaultFriction = 0.5f;
    float defaultRestitution = 0.5f;
    // Contact points approaching slower than this (m/s) meet without rebound: a resting body
    // approaches by a step of gravity every pass, and bouncing that back kept it hopping.
    float restingSpeed = 0.25f;
    ContactStats stats;
    // For viewers, never read by the resolution: the pairs of the latest detection that
    // reported any, the number of that detection, and the detections so far.
    std::vector<DetectedPair> detectedPairs;
    long long pairsDetection = 0;
    long long detections = 0;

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
    };
    void evaluateAt(Contact* c, const Vec3 offset[2]);
    void resolveContact(Contact* c, Working* w, std::vector<SupportPlan>* plans);
    // Whether an impulse reached either body of the contact since w's evaluation.
    bool reachedSince(const Contact& c, const Working& w) const;
    void countImpulse(const Contact& c);
    void markSeen(const Contact& c, Working* w) const;
    std::vector<Working> working_;   // by contact, during resolveContacts
    std::vector<SupportPlan> plans_; // of the contacts resolved on a region
    std::vector<unsigned> impulses_; // by body scene index, during resolveContacts

    // The least normal velocity for a gap in the tentative states (m) of points whose trailing
    // normal velocity is `trailing` (m/s), for a contact found apart or not.
    float leastVelocity(float gap, float trailing, bool apart) const;
    // The impulse at the contact point as it stands.
    void resolveAtPoint(Contact* c, float mu, float e, const Vec3 r[2], PointFrame* frame);
    int tableSize_ = 0;
};
