#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "sim/body_state.h"
#include "sim/contact.h"
#include "sim/contact_model.h"
#include "sim/island_plan.h"
#include "sim/step_limit.h"

class IslandDetection;
class RigidBody;
class Simulation;

// A sub-step island by island. Before it, every movable body gets a box that holds it over
// the whole sub-step (its own box, widened by the contact reach and by the motion its
// velocities and gravity give it, twice over); bodies whose boxes overlap form islands
// (IslandPlan), and each island then takes the sub-step's passes and halvings alone, with a
// contact list of its own, on whichever worker thread is free. A body that leaves its box
// could have met one it was not grouped with: its island and every island its widened box
// reaches are stepped again from the sub-step's start, grouped anew with the boxes they
// showed, until no body leaves its box (after a few rounds, the world steps as one).
class IslandStepper {
  public:
    IslandStepper();
    ~IslandStepper();

    // False, having changed nothing, when the world steps as one instead: the model has no
    // island detection, at most one island is awake (wholeWhenOne), or the rounds ran out
    // (then the states are back at the sub-step's start). `excluded` gets, by entry index, the
    // bodies whose island ended the sub-step at the pass bound or at a halving that stalled;
    // `contacts`, the contacts the islands' last detections listed.
    bool subStep(Simulation& sim, float h, std::vector<char>* excluded,
                 std::vector<Contact>* contacts);

    // Whether a sub-step with at most one island awake is left to the world's own sub-step,
    // which moves it bit for bit alike (the tests compare the two).
    bool wholeWhenOne = true;
    // Awake bodies from which a sub-step is taken island by island; with fewer, the world
    // steps as one. Each island finds the overlaps it halves on by itself, which costs more
    // than one world-wide halving until the islands are many enough to share among threads
    // (pile100 at 1 and 4 threads took 1.6 times the world's time, pile1000 at 4 threads half
    // of it). A count of the scene's own, never of the threads, so that the motion is the same
    // on any number of them. 0 steps every sub-step of more than one awake island by islands,
    // which tests use to exercise them on small scenes.
    static constexpr int DefaultIslandsFrom = 400;
    int islandsFrom = DefaultIslandsFrom;

    // Before the world steps as one: hands it the integrator's lag the islands left (that of
    // the first body awake), should islands have stepped last.
    void handToWorld(Simulation& sim);
    // The accepted states changed behind the stepping's back (a reset): the lag starts again.
    void forgetAcceptedStates() { worldLast_ = true; }

    // Rounds of stepping again before the world steps as one.
    static constexpr int RedoRoundLimit = 4;
    // How many times over a body's motion from its velocities its box is widened by.
    static constexpr float MotionAllowance = 2.0f;
    // Bodies and pairs of a round's islands, all told, from which the round is shared among
    // the worker threads: below it, waking them costs more than they take off the caller.
    // 0 shares every round of more than one island, which tests use to exercise the sharing.
    static constexpr std::size_t DefaultShareFrom = 400;
    std::size_t shareFrom = DefaultShareFrom;

  private:
    struct Outcome {
        long long passes = 0, halvings = 0, boundHits = 0, shortened = 0;
        int woken = 0;
        bool stepped = false; // false: asleep throughout, not stepped
        bool bounded = false; // ended at the pass bound or a stalled halving
        bool listed = false;  // its latest detection listed pairs
        ContactStats stats;
        std::vector<std::uint64_t> accepted; // overlaps of its accepted states
        std::vector<Contact> contacts;
        std::vector<DetectedPair> pairs;
        std::vector<ResolvedPair> resolved;
        ContactModel::PassLag lag;
        ApproachMemory approaches;
        StickAnchors anchors;
    };
    struct Run {
        Island island;
        Outcome outcome;
        bool pending = true; // to be stepped in the next round
        // The world's remembered approaches of the island's pairs, (key, m/s).
        std::vector<std::pair<std::uint64_t, float>> remembered;
        // And the anchors of its sticking pairs.
        std::vector<std::pair<std::uint64_t, StickAnchors::Anchor>> anchored;
    };

    void prepare(Simulation& sim, IslandDetection& det, float h);
    // Appends the plan's islands to runs_ as pending runs.
    void takeIslands();
    void runPending(Simulation& sim, IslandDetection& det, float h);
    // Whether a round left a body outside its box; if so, puts the islands it may have met
    // back at the sub-step's start and groups their bodies anew as pending runs.
    bool redo(Simulation& sim);
    void finish(Simulation& sim, std::vector<char>* excluded, std::vector<Contact>* contacts);
    void runIsland(Simulation& sim, IslandDetection& det, Run& run, int worker, float h);
    void acceptedOf(const Island& island, std::vector<std::uint64_t>* out) const;
    IslandBox boxAt(int entry, const BodyState& s) const;
    // The run holding the body of that scene index, or -1 (fixed, or not in the sub-step).
    int runOfScene(int scene) const {
        const int entry = scene >= 0 && scene < static_cast<int>(entryOfScene_.size())
                              ? entryOfScene_[scene]
                              : -1;
        return entry >= 0 ? runOf_[entry] : -1;
    }

    IslandPlan plan_;
    float reach_ = 0.0f;
    std::vector<IslandBox> local_;          // by entry: box about the centre of mass, body frame, m
    std::vector<double> radius_;            // by entry: farthest vertex from the centre of mass, m
    std::vector<const RigidBody*> localOf_; // by entry: the body local_ and radius_ are of
    std::vector<IslandBox> boxes_;          // by entry: the sub-step's box, world, m
    std::vector<BodyState> saved_;          // by entry: the accepted state the sub-step starts from
    std::vector<std::unique_ptr<ContactModel>> contexts_; // by worker
    std::vector<std::uint64_t> accepted_; // the model's accepted overlaps at the start
    std::vector<char> grew_;              // by entry: left its box in the latest round
    std::vector<Run> runs_;               // the sub-step's islands, in the order they were formed
    std::vector<Run> spare_;              // runs whose storage later ones reuse
    std::vector<int> runOf_;              // by entry: index into runs_
    std::vector<int> members_;
    std::vector<int> order_;        // pending runs, the dearest first
    std::vector<int> fixed_;        // entries of the fixed bodies
    std::vector<int> entryOfScene_; // by scene index: the entry, or -1
    // By entry: the integrator's lag of the island the body was last stepped in.
    std::vector<ContactModel::PassLag> lagOf_;
    bool worldLast_ = true; // the world stepped as one last, and its lag is the bodies'
    std::vector<StepLimit::Scratch> limits_;    // by worker
    std::vector<std::vector<int>> limitBodies_; // by worker: the bodies its passes are bounded by
};
