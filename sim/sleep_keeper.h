#pragma once

#include <span>
#include <vector>

#include "math/vec3.h"
#include "sim/contact.h"

struct BodyEntry;
class ContactModel;
class RigidBody;

// Puts resting bodies to sleep and wakes them. A body is quiet while no point of it has moved
// farther than the contact scales' quiet distance from where it was when its quiet spell began
// (positions, not velocities: the integrator's velocity always carries one step of gravity). An
// island, the bodies joined by contacts (fixed bodies join nothing), falls asleep when every body
// in it has been quiet for QuietTime: a sleeping set never holds a body that still moves, else what
// rests on it would sag. A sleeping body keeps its state bit for bit, at zero velocity, so the
// kit reuses its pair results and its contacts with other still bodies need no impulses.
// It wakes with its whole island when an impulse reaches it (an awake body pushes against it),
// when the forces on it change (a grab, gravity), and on reset. Whoever sets a sleeping body's
// state by hand wakes its island (wake) first.
class SleepKeeper {
  public:
    // The quiet distance is the resting gap: a body that moves less than that has kept its
    // contacts as they were; the rocking of cubes resting in piles (half of it) stays inside.
    // s: how long every body of an island must stay quiet. A body sliding from rest with
    // acceleration a moves a T^2 / 2 in that time, so only a slide slower than twice the quiet
    // distance over T^2 (4 mm/s^2 at the default tolerance) could pass for rest. Longer spells let
    // the columns of deep piles start rocking (one contact per pair pushes a slightly tilted cube
    // off centre) before they fall asleep, and they never settle enough again.
    static constexpr float QuietTime = 0.5f;

    bool enabled = true;
    float quietTime = QuietTime; // s

    // After a sub-step of h seconds is accepted: moves the quiet spells on and puts quiet
    // islands to sleep, islands joined by `contacts` (those of the latest detections). Their
    // velocities and momenta become zero; the caller must then give each body that fell asleep
    // its forces and call forcesOfSleep. Bodies `excluded` marks (by entry index; empty: none)
    // did not get to the end of the sub-step: their spells stay as they were, and their islands
    // awake.
    // Bodies moving less than `quietDistance` (m) over a sub-step are quiet.
    void subStepAccepted(std::vector<BodyEntry>& entries, std::span<const Contact> contacts,
                         float h, float quietDistance, const std::vector<char>& excluded = {});
    // The contacts of the model's latest detection, if it listed pairs at all.
    static std::span<const Contact> latestContacts(const ContactModel& model);
    // Before subStepAccepted, for each awake body: the forces on it as if it were at rest (its
    // velocities taken as zero, so damping drops out). A change restarts its quiet spell: its
    // position lags its momentum by one sub-step, so a body let go has not moved yet.
    void restingForces(const RigidBody& body);
    // The bodies that fell asleep in the latest subStepAccepted.
    const std::vector<RigidBody*>& fellAsleep() const { return fellAsleep_; }
    // Records the forces a sleeping body's rest was judged under.
    void forcesOfSleep(const RigidBody& body);
    // After forces are applied for a pass: wakes the islands of sleeping bodies whose forces
    // differ from those they fell asleep under.
    void wakeOnForces(std::vector<BodyEntry>& entries);
    // After a detection: wakes the islands of sleeping bodies an impulse reached.
    void wakeOnImpulses(std::vector<BodyEntry>& entries);
    void wakeAll(std::vector<BodyEntry>& entries);
    // wakeOnForces and wakeOnImpulses for the bodies of one island of the stepping (entry
    // indices), which no other island's sleeping set reaches: islands on other threads may
    // do the same at once. They return how many bodies woke, to be given to countWoken once
    // the threads are done.
    int wakeOnForces(std::vector<BodyEntry>& entries, std::span<const int> island);
    int wakeOnImpulses(std::vector<BodyEntry>& entries, std::span<const int> island);
    void countWoken(int woken) { asleep_ -= woken; }
    // The body and every body of its island, for a state changed by hand.
    void wake(std::vector<BodyEntry>& entries, const RigidBody& body);
    int asleepCount() const { return asleep_; }

  private:
    struct Watch {
        Vec3 position;                       // where the quiet spell began, world, m
        float orientation[4] = {1, 0, 0, 0}; // and the orientation then
        float quiet = -1.0f;                 // s of the spell so far; negative: none begun
        float radius = -1.0f;                // farthest vertex from the centre of mass, m
        int island = -1;                     // entry index standing for the island asleep
        Vec3 force, torque;                  // world, N and N m, under which it fell asleep
        Vec3 load, loadTorque;               // world, N and N m, at rest, latest sub-step
        bool loadChanged = false;            // since the sub-step before
    };
    void watchBody(const RigidBody& body, Watch* w, float h, float quietDistance) const;
    void wakeIsland(std::vector<BodyEntry>& entries, int island);
    int wakeWithin(std::vector<BodyEntry>& entries, std::span<const int> island, int asleep);
    int find(int i);

    std::vector<Watch> watches_; // by entry index
    std::vector<int> parent_;    // union-find over entry indices
    std::vector<char> allQuiet_; // per island root
    std::vector<RigidBody*> fellAsleep_;
    int asleep_ = 0;
};
