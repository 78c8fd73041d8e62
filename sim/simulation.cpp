#include "sim/simulation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sim/meeting_pass.h"

Simulation::Simulation(std::unique_ptr<ContactModel> model)
    : contactModel(model ? std::move(model) : std::make_unique<ContactModel>()) {
    entries.reserve(100);
}

Simulation::~Simulation() {
    // The model goes first: nothing is left holding a pointer to a body once bodies go.
    contactModel.reset();
    entries.clear();
}

void Simulation::applyForces(RigidBody* body) {
    if (body->fixed()) {
        body->force = Vec3{};
        body->torque = Vec3{};
        return;
    }
    // World frame: N and N m, from the accepted state's velocities.
    const BodyState& s = *body->current;
    Vec3 damping;
    vec3Scale(&body->force, &gravity, body->mass);
    vec3Scale(&damping, &s.velocity, linearDamping);
    vec3SubFrom(&body->force, &damping);
    vec3Scale(&body->torque, &s.angularVelocity, -angularDamping);
}

void Simulation::noteForcesAtRest() {
    for (const BodyEntry& e : entries) {
        if (!e.body->still())
            noteForcesAtRest(e.body.get());
    }
}

void Simulation::noteForcesAtRest(RigidBody* body) {
    // The body keeps the forces and velocities of its latest pass; only the keeper sees these.
    BodyState& s = *body->current;
    const Vec3 v = s.velocity, w = s.angularVelocity, f = body->force, t = body->torque;
    s.velocity = s.angularVelocity = Vec3{};
    applyForces(body);
    sleep.restingForces(*body);
    s.velocity = v;
    s.angularVelocity = w;
    body->force = f;
    body->torque = t;
}

void Simulation::drawBody(Geometry* /*piece*/, const Mat4* /*rotation*/,
                          const BodyState* /*state*/) {}

void Simulation::addBody(std::unique_ptr<RigidBody> body) {
    if (!body) {
        return;
    }
    BodyEntry entry;
    entry.initialState = *body->current;
    body->entryIndex = bodyCount();
    entry.body = std::move(body);
    entries.push_back(std::move(entry));
}

void Simulation::advance(float interval) {
    step(interval);
    for (const BodyEntry& e : entries) {
        BodyState* s = e.body->current;
        for (const auto& piece : *e.body->pieces) {
            drawBody(piece.get(), &s->rotation, s);
        }
    }
}

void Simulation::step(float interval) {
    // A non-finite interval has no sub-steps to cut it into; such a frame only draws, if at all.
    if (std::isfinite(interval)) {
        if (!(maxStep > 0.0f) || !std::isfinite(maxStep)) {
            // No usable step length: the whole interval is one sub-step rather than no end.
            if (interval > 0.0f) {
                subStep(interval);
            }
        } else {
            while (interval > maxStep) {
                const float rest = interval - maxStep;
                if (rest == interval) {
                    break; // maxStep is below the interval's precision: finish in one piece
                }
                subStep(maxStep);
                interval = rest;
            }
            if (interval > 0.0f) {
                subStep(interval);
            }
        }
    }
}

void Simulation::subStep(float h) {
    ++stats.subSteps;
    if (!sleep.enabled && sleep.asleepCount() > 0)
        sleep.wakeAll(entries);
    int movable = 0, awake = 0;
    for (const BodyEntry& e : entries) {
        if (!e.body->fixed()) {
            ++movable;
            awake += e.body->asleep ? 0 : 1;
        }
    }
    stats.bodySubSteps += movable;
    stats.asleepBodySubSteps += movable - awake;
    contactModel->setWorld(gravity, maxStep);
    const float quiet = contactModel->scales().quietDistance();
    if (islands && islandStepper_.subStep(*this, h, &excluded_, &contacts_)) {
        if (sleep.enabled) {
            noteForcesAtRest();
            sleep.subStepAccepted(entries, contacts_, h, quiet, excluded_);
        }
    } else {
        // One island: the bodies awake as the sub-step starts (or all, stepped as one).
        const int stepped = islands ? awake : movable;
        stats.islandSubSteps += stepped > 0 ? 1 : 0;
        stats.latestIslands = stepped > 0 ? 1 : 0;
        stats.latestLargestIsland = stepped;
        stats.largestIsland = std::max(stats.largestIsland, stepped);
        islandStepper_.handToWorld(*this);
        if (!worldSubStep(h))
            return;
        if (sleep.enabled) {
            noteForcesAtRest();
            sleep.subStepAccepted(entries, SleepKeeper::latestContacts(*contactModel), h, quiet);
        }
    }
    if (sleep.enabled) {
        for (RigidBody* b : sleep.fellAsleep()) {
            applyForces(b); // at rest: the forces its sleep is judged under
            sleep.forcesOfSleep(*b);
        }
    }
}

bool Simulation::worldSubStep(float h) {
    // Times within the sub-step, s: accepted so far, and where the next tentative pass ends.
    float reached = 0.0f;
    float trial = h;
    // Gaps are kept over the sub-step's time scale, not that of a halved pass: a gap closed
    // in a sixteenth of the step would otherwise part at sixteen times the speed.
    contactModel->subStepLength = h;
    int passes = 0;
    while (trial > reached) {
        for (const BodyEntry& e : entries) {
            applyForces(e.body.get());
        }
        if (sleep.asleepCount() > 0)
            sleep.wakeOnForces(entries);
        if (const float end = stepLimit.limitTrial(entries, reached, trial); end < trial) {
            trial = end; // no body may pass through another within the pass
            ++stats.shortenedPasses;
        }
        const float dt = trial - reached;
        for (const BodyEntry& e : entries) {
            RigidBody* b = e.body.get();
            b->integrate(dt);
            contactModel->setBodyTransform(b->contactId, &b->next->rotation, b->next);
        }
        contactModel->passLength = dt;
        const int r = contactModel->detectContacts();
        ++passes;
        ++stats.passes;
        // An awake body pushed against a sleeping one: it and its island move from here on.
        if (r == DetectResolved && sleep.asleepCount() > 0)
            sleep.wakeOnImpulses(entries);

        if (r == DetectAccept) {
            for (const BodyEntry& e : entries) {
                e.body->swapStates();
            }
            contactModel->statesAccepted();
            reached = trial;
            trial = MeetingPass::nextTrial(*contactModel, reached, h);
        } else if (r == DetectIntersect) {
            const float halved = (trial + reached) * 0.5f;
            if (halved == trial || halved == reached) {
                // Bisection has run out of float resolution; the accepted states stay, and
                // so do the overlaps it could not get below: the next passes part them.
                contactModel->keepTentativeOverlaps();
                ++stats.passBoundHits;
                return false;
            }
            trial = halved;
            ++stats.halvings;
        }
        // Otherwise impulses changed the accepted states and the same interval is tried again.

        if (trial > reached && passes >= PassLimit) {
            // A tentative pass without interpenetration is taken as it stands.
            if (r != DetectAccept && r != DetectIntersect) {
                for (const BodyEntry& e : entries) {
                    e.body->swapStates();
                }
                contactModel->statesAccepted();
            }
            ++stats.passBoundHits;
            return false;
        }
    }
    return true;
}

void Simulation::reset() {
    sleep.wakeAll(entries);
    for (BodyEntry& e : entries) {
        *e.body->current = e.initialState;
    }
    contactModel->forgetAcceptedStates();
    islandStepper_.forgetAcceptedStates();
}
