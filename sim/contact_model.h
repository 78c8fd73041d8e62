#pragma once

#include <array>
#include <vector>

#include "geometry/geometry_list.h"
#include "math/mat4.h"
#include "sim/body_state.h"
#include "sim/contact.h"
#include "sim/contact_snapshot.h"

class RigidBody;

// Square table of per-pair coefficients indexed by sceneIndex; capacity grows by 20.
class PairTable {
  public:
    float& operator()(int a, int b) { return values[a * capacity + b]; }
    float operator()(int a, int b) const { return values[a * capacity + b]; }
    // Makes room for `size` rows and columns, keeping every entry below the old size.
    void ensure(int size);
    int capacity = 0;

  private:
    std::vector<float> values;
};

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
    static constexpr int ContactCapacity = 100;
    static constexpr int ResolveRoundLimit = 100;
    // Contact points approach when their normal velocity is below minus this, in m/s. Slower
    // "approaches" are rounding noise left by the impulses themselves (down to -1e-45 m/s);
    // counting them made resting stacks repeat their passes hundreds of times per sub-step.
    static constexpr float ApproachSpeed = 1e-6f;
    static bool approaching(const Contact& c) { return c.normalVelocity < -ApproachSpeed; }

    virtual ~ContactModel() = default;

    // Extends the pair tables with the defaults and returns the body's contactId
    // (the base: 0; negative when the body cannot be registered).
    virtual int addBody(RigidBody* body, GeometryList* pieces, int fixed);
    virtual void setBodyTransform(int contactId, const Mat4* rotation, const BodyState* state);
    // 0 accept, 1 contacts resolved (current states changed), 2 bodies interpenetrate.
    virtual int detectContacts();

    void evaluateContact(Contact* c);
    void applyFrictionlessImpulse(Contact* c, float e);
    void resolveContact(Contact* c);
    void resolveContacts();

    int tableSize() const { return tableSize_; }
    int tableCapacity() const { return friction.capacity; }

    float tolerance = 0.001f; // m
    std::array<Contact, ContactCapacity> contacts{};
    int contactCount = 0;
    PairTable friction;
    PairTable restitution;
    float defaultFriction = 0.5f;
    float defaultRestitution = 0.5f;
    ContactStats stats;
    // For viewers, never read by the resolution: the pairs of the latest detection that
    // reported any, the number of that detection, and the detections so far.
    std::vector<DetectedPair> detectedPairs;
    long long pairsDetection = 0;
    long long detections = 0;

  private:
    int tableSize_ = 0;
};
