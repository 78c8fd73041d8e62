#pragma once

#include <memory>
#include <vector>

#include "geometry/geometry.h"
#include "math/mat4.h"
#include "math/vec3.h"
#include "sim/body_state.h"
#include "sim/contact_model.h"
#include "sim/island_stepper.h"
#include "sim/rigid_body.h"
#include "sim/sleep_keeper.h"
#include "sim/step_limit.h"

struct BodyEntry {
    std::unique_ptr<RigidBody> body;
    BodyState initialState; // copy of the body's current state when it was added
};

// Counters of the stepping machinery.
struct SimulationStats {
    long long subSteps = 0;
    long long passes = 0;
    long long halvings = 0;
    long long passBoundHits = 0;      // sub-steps ended by the pass bound or a halving that stalled
    long long bodySubSteps = 0;       // sub-steps times the bodies that are not fixed
    long long asleepBodySubSteps = 0; // of those, the ones a body slept through
    long long shortenedPasses = 0;    // passes cut short so that no body crosses another
    // Islands stepped, summed over the sub-steps (a world stepped as one is one island); the
    // passes, halvings and bound hits above are summed over the islands.
    long long islandSubSteps = 0;
    int latestIslands = 0;            // islands stepped in the latest sub-step
    int latestLargestIsland = 0;      // most bodies one of them held
    int largestIsland = 0;            // most bodies any stepped island held
    long long islandRedos = 0;        // islands stepped again, a body having left its box
    long long worldFallbacks = 0;     // sub-steps stepped as one world after all
    long long sharedIslandRounds = 0; // rounds of islands that several threads stepped
};

// The world: bodies, parameters, a contact model, and adaptive sub-stepping.
class Simulation {
  public:
    static constexpr int PassLimit = 2000;

    // Takes ownership of `model`; null gives a base ContactModel.
    explicit Simulation(std::unique_ptr<ContactModel> model = nullptr);
    virtual ~Simulation();

    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    virtual void applyForces(RigidBody* body);
    // Draws one piece of a body at the state's position and rotation; the base draws nothing.
    virtual void drawBody(Geometry* piece, const Mat4* rotation, const BodyState* state);

    void addBody(std::unique_ptr<RigidBody> body);
    // Advances by `interval` seconds in sub-steps of at most maxStep, then draws every body.
    void advance(float interval);
    // The same advance without drawing.
    void step(float interval);
    void subStep(float h);
    void reset();

    // Whether sub-steps go island by island where the contact model can (IslandStepper), or
    // the whole world takes every pass together. Both move a world of one island alike.
    bool islands = true;
    IslandStepper& islandStepper() { return islandStepper_; }

    int bodyCount() const { return static_cast<int>(entries.size()); }

    // The departures from plain impulses, each of which can be turned off: sleep (below), the
    // bounce threshold and the gap keeping.
    // Approaches slower than `speed` (m/s) meet without a rebound; 0 or less: the threshold
    // derived from gravity, the step and the tolerance.
    void setBounceThreshold(float speed) { contactModel->bounceThreshold = speed; }
    float bounceThreshold() const { return contactModel->bounceThresholdInForce(); } // m/s
    // Whether resting contacts keep a gap and pairs about to meet are slowed to it; without,
    // contacts only stop approaching.
    void setGapKeeping(bool on) { contactModel->gapKeeping = on; }
    bool gapKeeping() const { return contactModel->gapKeeping; }
    int bodyCapacity() const { return static_cast<int>(entries.capacity()); }

    std::vector<BodyEntry> entries;
    Vec3 gravity{0.0f, 0.0f, -9.8f}; // m/s^2, z up
    std::unique_ptr<ContactModel> contactModel;
    float maxStep = 0.01f;        // s
    float linearDamping = 0.04f;  // N per m/s
    float angularDamping = 0.01f; // N m per rad/s
    SimulationStats stats;
    // Resting bodies asleep; `sleep.enabled = false` keeps every body awake.
    SleepKeeper sleep;
    StepLimit stepLimit;

  private:
    // Hands the sleep keeper the forces on each awake body (or on one) as if it were at rest.
    void noteForcesAtRest();
    void noteForcesAtRest(RigidBody* body);
    // The sub-step with every body in one island; false when it ended at the pass bound or at
    // a halving that stalled.
    bool worldSubStep(float h);

    IslandStepper islandStepper_;
    std::vector<char> excluded_;    // by entry, of the latest island sub-step
    std::vector<Contact> contacts_; // the islands' latest contacts
};
