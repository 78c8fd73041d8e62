/*
 * Carries one sub-step island by island and folds the results back into the world's contact model.
 * subStep drives it: prepare boxes the bodies and has the plan group them, runPending steps the
 * pending islands on the detection's workers, and redo puts islands back for another round when a
 * body has left its box. Each worker has a contact model of its own, while what an island produces
 * is copied into its run's Outcome. finish merges the outcomes on the calling thread once a round
 * leaves no body outside its box. worldLast_ records who stepped last, and so whether the lag to
 * go on from is the world's or the one kept per body.
 */
#include "sim/island_stepper.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "math/pair_key.h"
#include "sim/island_detection.h"
#include "sim/meeting_pass.h"
#include "sim/rigid_body.h"
#include "sim/simulation.h"

namespace {

// The body-frame box of a body's pieces about its centre of mass, m, and the farthest any of
// their vertices lies from it.
IslandBox localBox(const RigidBody& body, double* radius) {
    IslandBox box;
    // Lets the first vertex seed the box in place of the origin: x values 2 and 5 give 2 to 5, not
    // 0 to 5. A body without vertices keeps the zero box and radius 0.
    bool any = false;
    *radius = 0.0;
    for (const auto& piece : *body.pieces) {
        for (const Vec3& v : piece->vertices) {
            const double p[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k) {
                box.lo[k] = any ? std::min(box.lo[k], p[k]) : p[k];
                box.hi[k] = any ? std::max(box.hi[k], p[k]) : p[k];
            }
            any = true;
            *radius = std::max(*radius, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
        }
    }
    return box;
}

// The model's settings and pair tables in an island's context, without the model's lists.
void copySettings(ContactModel& world, ContactModel* context) {
    // These stay empty until the first swap parks the world's lists in them. The assignment then
    // copies the settings without the lists, and the second swap puts the lists back. The world's
    // model is briefly without its lists, so nothing else may read it during the call; prepare
    // makes it before any worker runs.
    std::vector<Contact> contacts;
    std::vector<DetectedPair> pairs;
    std::vector<ResolvedPair> resolved;
    std::vector<std::uint64_t> accepted, tentative;
    ApproachMemory approaches;
    StickAnchors anchors;
    auto swapLists = [&] {
        contacts.swap(world.contacts);
        pairs.swap(world.trace.detectedPairs);
        resolved.swap(world.trace.resolvedPairs);
        accepted.swap(world.overlaps.accepted);
        tentative.swap(world.overlaps.tentative);
        std::swap(approaches, world.approaches());
        std::swap(anchors, world.stickAnchors());
    };
    swapLists();
    context->ContactModel::operator=(world);
    swapLists();
    context->stats = ContactStats{};
}

// Adds the counters one by one, so a counter added to ContactStats reaches the world's totals only
// if it gets a line here as well.
void addStats(ContactStats* to, const ContactStats& from) {
    to->contactsResolved += from.contactsResolved;
    to->resolveBoundHits += from.resolveBoundHits;
    to->nonFiniteImpulses += from.nonFiniteImpulses;
}

} // namespace

IslandStepper::IslandStepper() = default;
IslandStepper::~IslandStepper() = default;

// The turned box's centre is R c, and its half extent along world axis i is the sum of |R_ij| e_j,
// which gives the tightest world box around the turned local one without visiting its corners.
// Half extents (2, 1, 0.5) turned 90 degrees about z become (1, 2, 0.5); turned 45 degrees, x and
// y both become about 2.12.
IslandBox IslandStepper::boxAt(int entry, const BodyState& s) const {
    const IslandBox& l = local_[entry];
    const float* r = s.rotation.m; // column-major: row i, column j at i + 4 j
    const double p[3] = {s.position.x, s.position.y, s.position.z};
    double c[3], e[3];
    for (int k = 0; k < 3; ++k) {
        c[k] = 0.5 * (l.lo[k] + l.hi[k]);
        e[k] = 0.5 * (l.hi[k] - l.lo[k]);
    }
    IslandBox box;
    for (int i = 0; i < 3; ++i) {
        double centre = p[i], half = 0.0;
        for (int j = 0; j < 3; ++j) {
            centre += r[i + 4 * j] * c[j];
            half += std::fabs(r[i + 4 * j]) * e[j];
        }
        // The kit's own box is worked out from the same floats in doubles; a millionth of the
        // body's distance from the origin covers the difference in rounding.
        half += reach_ + 1e-6 * (std::fabs(p[i]) + half);
        // Both boxes of a pair carry reach_ on each side, so they still overlap when the bodies'
        // own boxes are up to twice reach_ apart along an axis.
        box.lo[i] = centre - half;
        box.hi[i] = centre + half;
    }
    return box;
}

// Sets up all that the rounds of a sub-step start from: boxes, saved states, index maps, worker
// contexts and the first grouping. The boxes must be done before the plan forms islands, and runs_
// must be emptied before takeIslands numbers the new ones.
void IslandStepper::prepare(Simulation& sim, IslandDetection& det, float h) {
    std::vector<BodyEntry>& entries = sim.entries;
    const int n = static_cast<int>(entries.size());
    reach_ = det.reach();
    local_.resize(n);
    radius_.resize(n);
    localOf_.resize(n, nullptr);
    boxes_.resize(n);
    saved_.resize(n);
    grew_.assign(n, 0);
    members_.clear();
    for (int i = 0; i < n; ++i) {
        RigidBody& b = *entries[i].body;
        // The local box is worked out once and kept while the entry holds the same body, as
        // walking all vertices each sub-step would be costly. The test is on the body's address
        // alone, so its pieces must not change while it is registered.
        if (localOf_[i] != &b) {
            local_[i] = localBox(b, &radius_[i]);
            localOf_[i] = &b;
        }
        // The plan groups only movable bodies and runIsland applies forces only to its island's
        // bodies, so a fixed body gets its forces here. Its box needs no allowance for motion.
        if (b.fixed()) {
            sim.applyForces(&b);
            boxes_[i] = boxAt(i, *b.current);
            continue;
        }
        members_.push_back(i);
        const BodyState& s = *b.current;
        // Both redo and the fallback in subStep copy this back into the current state, so it has
        // to be taken before any pass moves the body.
        saved_[i] = s;
        IslandBox box = boxAt(i, s);
        // World, m over the sub-step: the position moves by the trailing velocity, and the
        // velocity becomes the momentum's, which gravity changes.
        const float v[3] = {s.velocity.x, s.velocity.y, s.velocity.z};
        const float p[3] = {s.linearMomentum.x, s.linearMomentum.y, s.linearMomentum.z};
        const float g[3] = {sim.gravity.x, sim.gravity.y, sim.gravity.z};
        const double spin = std::sqrt(vec3Dot(&s.angularVelocity, &s.angularVelocity));
        // A vertex cannot travel farther by turning than spin times time times its distance from
        // the centre of mass: 2 rad/s over 0.01 s at 0.5 m gives 0.01 m. The direction is unknown,
        // so it widens the box on both sides.
        const double turn = spin * h * radius_[i];
        for (int k = 0; k < 3; ++k) {
            const double byVelocity = double(v[k]) * h;
            const double byMomentum = double(p[k]) * b.inverseMass * h;
            const double byGravity = double(g[k]) * h * h;
            // Each side grows only by motion towards it. With h = 0.01, velocity 3, momentum times
            // inverse mass 2 and gravity -10 along an axis, up is 0.03 and down is 0.001. With a
            // turn of 0.01 the box then grows by 0.08 above and 0.022 below, plus reach_ on each
            // side.
            const double up = std::max({0.0, byVelocity, byMomentum}) + std::max(0.0, byGravity);
            const double down =
                std::max({0.0, -byVelocity, -byMomentum}) + std::max(0.0, -byGravity);
            box.hi[k] += MotionAllowance * (up + turn) + reach_;
            box.lo[k] -= MotionAllowance * (down + turn) + reach_;
        }
        boxes_[i] = box;
    }
    // The contexts of the threads, with the model's settings as they are now.
    ContactModel& world = *sim.contactModel;
    // The step limit's shapes are learnt here, on one thread; fixed bodies are in every
    // island's list of bodies it bounds the passes by.
    sim.stepLimit.learnShapes(entries);
    fixed_.clear();
    entryOfScene_.clear();
    for (int i = 0; i < n; ++i) {
        const RigidBody& b = *entries[i].body;
        if (b.fixed())
            fixed_.push_back(i);
        // Remembered approaches and anchors are keyed by scene indices, while runs are found by
        // entry, so runOfScene needs this map. Gaps stay at -1, and a body with a negative scene
        // index is left out.
        if (b.sceneIndex >= 0) {
            if (b.sceneIndex >= static_cast<int>(entryOfScene_.size()))
                entryOfScene_.resize(b.sceneIndex + 1, -1);
            entryOfScene_[b.sceneIndex] = i;
        }
    }
    // Bodies the world stepped last carry its lag.
    if (worldLast_ || static_cast<int>(lagOf_.size()) != n)
        lagOf_.assign(n, world.passLag());
    while (static_cast<int>(limits_.size()) < det.threads())
        limits_.emplace_back();
    limitBodies_.resize(limits_.size());
    while (static_cast<int>(contexts_.size()) < det.threads())
        contexts_.push_back(std::make_unique<ContactModel>());
    for (auto& context : contexts_)
        copySettings(world, context.get());
    // Every round starts again from the overlaps accepted at the sub-step's start, so they are
    // copied once here. acceptedOf relies on their ascending order.
    accepted_ = world.overlaps.accepted;

    plan_.form(entries, boxes_, members_);
    for (Run& run : runs_)
        spare_.push_back(std::move(run));
    runs_.clear();
    // Fixed bodies keep -1, which runOfScene passes on as belonging to no run.
    runOf_.assign(n, -1);
    takeIslands();
}

// The index written to runOf_ is the size of runs_ before the new run is appended, which is the
// place it is about to take. Runs already there keep theirs, so redo can add new islands behind
// the ones it kept.
void IslandStepper::takeIslands() {
    for (Island& island : plan_.islands) {
        for (int i : island.bodies)
            runOf_[i] = static_cast<int>(runs_.size());
        if (spare_.empty()) {
            runs_.emplace_back();
        } else {
            runs_.push_back(std::move(spare_.back()));
            spare_.pop_back();
        }
        Run& run = runs_.back();
        std::swap(run.island, island); // the plan reuses what the run held
        run.pending = true;
        run.outcome.stepped = false;
    }
}

// Works in one merge over two ascending lists: accepted keys {3, 7, 9} and island pairs {2, 7, 9,
// 12} give {7, 9}. An unsorted list on either side would break it.
void IslandStepper::acceptedOf(const Island& island, std::vector<std::uint64_t>* out) const {
    out->clear();
    std::set_intersection(accepted_.begin(), accepted_.end(), island.pairs.begin(),
                          island.pairs.end(), std::back_inserter(*out));
}

void IslandStepper::runPending(Simulation& sim, IslandDetection& det, float h) {
    order_.clear();
    for (int r = 0; r < static_cast<int>(runs_.size()); ++r) {
        if (runs_[r].pending)
            order_.push_back(r);
    }
    // The dearest first, so that a big island does not start last and keep the others waiting.
    std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) {
        return runs_[a].island.pairs.size() + runs_[a].island.bodies.size() >
               runs_[b].island.pairs.size() + runs_[b].island.bodies.size();
    });
    std::size_t work = 0;
    for (int r : order_) {
        work += runs_[r].island.pairs.size() + runs_[r].island.bodies.size();
        runs_[r].remembered.clear();
        runs_[r].anchored.clear();
    }
    // What the world remembers per pair (approaches, anchors) handed to the islands of their
    // bodies in one sweep: each island looking through the world's whole memory made a big
    // scene's sub-step cost grow with the square of its islands.
    auto handOut = [&](const auto& entries, auto member) {
        for (const auto& entry : entries) {
            // A side that is fixed or unknown gives -1 and is passed over. A pair between two
            // islands goes to both, and the test for second != first keeps a pair inside one
            // island from being added twice. Runs that are not pending keep the outcome they have
            // and need nothing.
            const int first = runOfScene(firstOf(entry.first));
            const int second = runOfScene(secondOf(entry.first));
            if (first >= 0 && runs_[first].pending)
                (runs_[first].*member).push_back(entry);
            if (second >= 0 && second != first && runs_[second].pending)
                (runs_[second].*member).push_back(entry);
        }
    };
    handOut(sim.contactModel->approaches().speeds(), &Run::remembered);
    handOut(sim.contactModel->stickAnchors().entries(), &Run::anchored);
    const int threads =
        det.forEach(static_cast<int>(order_.size()), work >= shareFrom,
                    [&](int k, int worker) { runIsland(sim, det, runs_[order_[k]], worker, h); });
    sim.stats.sharedIslandRounds += threads > 1;
    for (int r : order_)
        runs_[r].pending = false;
}

void IslandStepper::runIsland(Simulation& sim, IslandDetection& det, Run& run, int worker,
                              float h) {
    const Island& island = run.island;
    Outcome& out = run.outcome;
    // A run may be recycled and still hold another island's outcome. The fields not reset here are
    // either filled below or read by finish only when the island was stepped.
    out.passes = out.halvings = out.boundHits = out.shortened = 0;
    out.woken = 0;
    out.stepped = out.bounded = out.listed = false;
    out.stats = ContactStats{};
    out.contacts.clear();
    out.pairs.clear();
    // Filled before the early return for sleeping islands, because finish rebuilds the world's
    // accepted list from every run. An island that is not stepped hands its overlaps on unchanged.
    acceptedOf(island, &out.accepted);
    std::vector<BodyEntry>& entries = sim.entries;
    SleepKeeper& sleep = sim.sleep;
    int asleep = 0;
    for (int i : island.bodies)
        asleep += entries[i].body->asleep ? 1 : 0;
    if (!island.awake) {
        // Asleep throughout unless the forces on it changed: nothing to step.
        for (int i : island.bodies)
            sim.applyForces(entries[i].body.get());
        out.woken += sleep.wakeOnForces(entries, island.bodies);
        if (out.woken == 0)
            return;
        asleep -= out.woken;
    }
    out.stepped = true;
    ContactModel& context = *contexts_[worker];
    // The worker's context still holds the island it stepped before, so lists, overlaps, lag,
    // approaches, anchors and counters are all replaced before the first detection. Anything left
    // over would leak from one island into another, depending on which worker took which.
    context.contacts.clear();
    context.trace.detectedPairs.clear();
    context.trace.resolvedPairs.clear();
    context.overlaps.tentative.clear();
    context.overlaps.accepted = out.accepted;
    context.overlaps.known = true;
    // The island's own pass sequence: the lag its first body carries, and the approaches
    // remembered for its pairs.
    context.setPassLag(lagOf_[*std::min_element(island.bodies.begin(), island.bodies.end())]);
    context.approaches().clear();
    for (const auto& [key, speed] : run.remembered)
        context.approaches().set(key, speed);
    context.stickAnchors().clear();
    for (const auto& [key, anchor] : run.anchored)
        context.stickAnchors().set(key, anchor);
    std::vector<int>& limited = limitBodies_[worker];
    limited.assign(island.bodies.begin(), island.bodies.end());
    limited.insert(limited.end(), fixed_.begin(), fixed_.end());
    context.trace.detections = 0;
    context.trace.pairsDetection = -1;
    context.stats = ContactStats{};
    det.beginIsland(worker, island.pairs);

    // As the world's sub-step does it (Simulation::worldSubStep), with the island's bodies.
    float reached = 0.0f;
    float trial = h;
    context.subStepLength = h;
    int passes = 0;
    // Each turn tries to carry the island from reached to trial. An accepted pass moves reached up
    // and asks for the next end, an intersection halves the interval, and any other result tries
    // the same interval again from the same current states. With h = 0.01, an intersection on the
    // first try brings trial to 0.005; once that is accepted, reached is 0.005 and nextTrial
    // chooses the next end.
    while (trial > reached) {
        for (int i : island.bodies)
            sim.applyForces(entries[i].body.get());
        if (asleep > 0) {
            const int woken = sleep.wakeOnForces(entries, island.bodies);
            asleep -= woken;
            out.woken += woken;
        }
        if (const float end =
                sim.stepLimit.limitTrial(entries, limited, reached, trial, &limits_[worker]);
            end < trial) {
            trial = end; // no body may pass through another within the pass
            ++out.shortened;
        }
        const float dt = trial - reached;
        for (int i : island.bodies) {
            RigidBody* b = entries[i].body.get();
            b->integrate(dt);
            det.place(b->contactId, &b->next->rotation, b->next);
            const IslandBox at = boxAt(i, *b->next);
            // Trial states count even if the pass is rejected later. A body is in one island only,
            // so its box and mark have a single writer in a round. The marks are chars because the
            // packed bits of a vector<bool> could not be written by several threads at once.
            if (!boxes_[i].contains(at)) {
                boxes_[i].join(at);
                grew_[i] = 1;
            }
        }
        context.passLength = dt;
        const int r = det.detect(worker, context);
        ++passes;
        ++out.passes;
        if (r == DetectResolved && asleep > 0) {
            const int woken = sleep.wakeOnImpulses(entries, island.bodies);
            asleep -= woken;
            out.woken += woken;
        }
        if (r == DetectAccept) {
            for (int i : island.bodies)
                entries[i].body->swapStates();
            context.statesAccepted();
            reached = trial;
            trial = MeetingPass::nextTrial(context, reached, h);
        } else if (r == DetectIntersect) {
            const float halved = (trial + reached) * 0.5f;
            // When trial and reached are neighbouring floats, their midpoint rounds to one of them
            // and the interval can shrink no further. The island stops at its last accepted
            // states, short of h, and is marked as bounded.
            if (halved == trial || halved == reached) {
                context.keepTentativeOverlaps();
                ++out.boundHits;
                out.bounded = true;
                break;
            }
            trial = halved;
            ++out.halvings;
        }
        if (trial > reached && passes >= Simulation::PassLimit) {
            // At the bound with time still to cover, a pass that neither accepted nor intersected
            // has its states taken as they stand. After an accept they are swapped already, and a
            // second swap would bring the old ones back; after an intersection the trial states
            // stay rejected.
            if (r != DetectAccept && r != DetectIntersect) {
                for (int i : island.bodies)
                    entries[i].body->swapStates();
                context.statesAccepted();
            }
            ++out.boundHits;
            out.bounded = true;
            break;
        }
    }
    det.endIsland(worker);
    // Copied out now because the next island on this worker overwrites the context.
    out.accepted = context.overlaps.accepted;
    out.lag = context.passLag();
    out.approaches = context.approaches();
    out.anchors = context.stickAnchors();
    out.resolved = context.trace.resolvedPairs;
    // Contacts are passed on only if the last detection is the one that listed pairs, whereas the
    // pairs below need just some detection to have done so. With 5 detections and pairs listed at
    // the fifth, both go out; listed at the third, only the pairs do.
    out.listed = context.trace.pairsDetection == context.trace.detections;
    if (out.listed)
        out.contacts = context.contacts;
    if (context.trace.pairsDetection >= 0)
        out.pairs = context.trace.detectedPairs;
    out.stats = context.stats;
}

bool IslandStepper::redo(Simulation& sim) {
    std::vector<int> grown;
    for (int i : members_) {
        if (grew_[i])
            grown.push_back(i);
    }
    if (grown.empty())
        return false;
    // The islands to step again: those whose bodies left their boxes, and every island with a
    // body those boxes now reach.
    std::vector<char> again(runs_.size(), 0);
    for (int i : grown)
        again[runOf_[i]] = 1;
    for (int j : members_) {
        if (again[runOf_[j]])
            continue;
        for (int i : grown) {
            if (runOf_[i] != runOf_[j] && boxes_[i].overlaps(boxes_[j])) {
                again[runOf_[j]] = 1;
                break;
            }
        }
    }
    std::vector<BodyEntry>& entries = sim.entries;
    members_.clear();
    std::vector<Run> kept;
    for (int r = 0; r < static_cast<int>(runs_.size()); ++r) {
        Run& run = runs_[r];
        if (!again[r]) {
            kept.push_back(std::move(run));
            continue;
        }
        ++sim.stats.islandRedos;
        // Puts back only the current state, then collects the bodies for the new grouping.
        for (int i : run.island.bodies) {
            *entries[i].body->current = saved_[i];
            members_.push_back(i);
        }
        // Its work is done, if in vain.
        sim.stats.shortenedPasses += run.outcome.shortened;
        sim.stats.passes += run.outcome.passes;
        sim.stats.halvings += run.outcome.halvings;
        addStats(&sim.contactModel->stats, run.outcome.stats);
        sim.sleep.countWoken(run.outcome.woken);
        spare_.push_back(std::move(run));
    }
    std::sort(members_.begin(), members_.end());
    std::fill(grew_.begin(), grew_.end(), 0);
    // The boxes are used as the last round widened them, so a body that left its box is now
    // grouped with those it reached.
    plan_.form(entries, boxes_, members_);
    runs_.swap(kept);
    // Dropping runs shifts the kept ones: if run 1 of 0 to 3 is redone, runs 0, 2 and 3 become 0,
    // 1 and 2, and new islands start at 3. The map must be right before takeIslands appends.
    for (int r = 0; r < static_cast<int>(runs_.size()); ++r) {
        for (int i : runs_[r].island.bodies)
            runOf_[i] = r;
    }
    takeIslands();
    // Every body still runs in an island with its own bodies' list; only pending ones are
    // stepped in the next round.
    return true;
}

// Replaces what the stepped islands own in the world's model and leaves what belongs to sleeping
// ones. The old entries must be forgotten before the loop adds the new, or pairs that have since
// parted would linger.
void IslandStepper::finish(Simulation& sim, std::vector<char>* excluded,
                           std::vector<Contact>* contacts) {
    ContactModel& world = *sim.contactModel;
    SimulationStats& stats = sim.stats;
    excluded->assign(sim.entries.size(), 0);
    contacts->clear();
    world.overlaps.accepted.clear();
    // Approaches and anchors of the stepped islands' pairs are those the islands left.
    const auto ofSteppedIsland = [this](std::uint64_t key) {
        for (int scene : {firstOf(key), secondOf(key)}) {
            const int r = runOfScene(scene);
            if (r >= 0 && runs_[r].outcome.stepped)
                return true;
        }
        return false;
    };
    world.approaches().forgetIf(ofSteppedIsland);
    world.stickAnchors().forgetIf(ofSteppedIsland);
    bool resolved = false;
    // Islands asleep throughout keep the pairs they showed.
    std::erase_if(world.trace.detectedPairs, [this](const DetectedPair& p) {
        // A pair is looked up by its movable body, body1 when body0 is fixed. Pairs that lead to
        // no run are dropped too.
        const RigidBody* body = p.body0->fixed() ? p.body1 : p.body0;
        const int i = body ? body->entryIndex : -1;
        return i < 0 || i >= static_cast<int>(runOf_.size()) || runOf_[i] < 0 ||
               runs_[runOf_[i]].outcome.stepped;
    });
    int stepped = 0, largest = 0;
    for (const Run& run : runs_) {
        const Outcome& out = run.outcome;
        stats.passes += out.passes;
        stats.halvings += out.halvings;
        stats.passBoundHits += out.boundHits;
        stats.shortenedPasses += out.shortened;
        if (out.stepped) {
            for (int i : run.island.bodies)
                lagOf_[i] = out.lag;
            for (const auto& [key, speed] : out.approaches.speeds())
                world.approaches().set(key, speed);
            for (const auto& [key, anchor] : out.anchors.entries())
                world.stickAnchors().set(key, anchor);
            if (!out.resolved.empty()) {
                // The world's list is cleared only when the first island with resolved pairs turns
                // up, so a sub-step in which none resolved anything leaves the earlier list
                // standing.
                if (!resolved)
                    world.trace.resolvedPairs.clear();
                resolved = true;
                world.trace.resolvedPairs.insert(world.trace.resolvedPairs.end(),
                                                 out.resolved.begin(), out.resolved.end());
            }
        }
        addStats(&world.stats, out.stats);
        sim.sleep.countWoken(out.woken);
        world.overlaps.accepted.insert(world.overlaps.accepted.end(), out.accepted.begin(),
                                       out.accepted.end());
        if (out.listed)
            contacts->insert(contacts->end(), out.contacts.begin(), out.contacts.end());
        world.trace.detectedPairs.insert(world.trace.detectedPairs.end(), out.pairs.begin(),
                                         out.pairs.end());
        if (out.bounded) {
            for (int i : run.island.bodies)
                (*excluded)[i] = 1;
        }
        if (out.stepped) {
            ++stepped;
            largest = std::max(largest, static_cast<int>(run.island.bodies.size()));
        }
    }
    // The islands' lists are joined in run order, not key order, and the next sub-step intersects
    // this list as a sorted one.
    std::sort(world.overlaps.accepted.begin(), world.overlaps.accepted.end());
    world.overlaps.known = true;
    worldLast_ = false;
    world.contacts = *contacts;
    // All the islands' detections count as one for the world, and its pairs are marked as coming
    // from that one.
    ++world.trace.detections;
    world.trace.pairsDetection = world.trace.detections;
    stats.islandSubSteps += stepped;
    stats.latestIslands = stepped;
    stats.latestLargestIsland = largest;
    stats.largestIsland = std::max(stats.largestIsland, largest);
}

void IslandStepper::handToWorld(Simulation& sim) {
    if (worldLast_)
        return;
    // Set whether or not an awake body is found, so that the next prepare refills lagOf_ from the
    // world's model. If all bodies sleep, the model keeps the lag it has.
    worldLast_ = true;
    for (const BodyEntry& e : sim.entries) {
        const RigidBody& b = *e.body;
        if (!b.fixed() && !b.asleep && b.entryIndex >= 0 &&
            b.entryIndex < static_cast<int>(lagOf_.size())) {
            sim.contactModel->setPassLag(lagOf_[b.entryIndex]);
            return;
        }
    }
}

bool IslandStepper::subStep(Simulation& sim, float h, std::vector<char>* excluded,
                            std::vector<Contact>* contacts) {
    IslandDetection* det = sim.contactModel->islandDetection();
    if (!det)
        return false;
    {
        // At most one body awake makes at most one island awake, and a few awake bodies are
        // cheaper stepped together: the world's sub-step is taken without grouping a resting
        // pile body by body first.
        const int enough = std::max(wholeWhenOne ? 2 : 0, islandsFrom);
        int awake = 0;
        for (const BodyEntry& e : sim.entries) {
            if (awake >= enough)
                break;
            awake += !e.body->fixed() && !e.body->asleep;
        }
        if (awake < enough)
            return false;
    }
    det->beginSubStep();
    prepare(sim, *det, h);
    if (wholeWhenOne) {
        // One island to step: the world's own sub-step moves it alike, and its queries
        // share their pairs among the kit's threads.
        const auto awake = std::count_if(runs_.begin(), runs_.end(),
                                         [](const Run& run) { return run.island.awake; });
        if (awake <= 1)
            return false;
    }
    // With a limit of 4, rounds 0 to 3 are run; if a body still left its box in round 3, the world
    // takes over.
    for (int round = 0;; ++round) {
        runPending(sim, *det, h);
        if (!redo(sim))
            break;
        if (round + 1 >= RedoRoundLimit) {
            // Bodies keep leaving their boxes: the world steps as one, from the start.
            for (const Run& run : runs_) {
                const Outcome& out = run.outcome;
                sim.stats.passes += out.passes;
                sim.stats.shortenedPasses += out.shortened;
                sim.stats.halvings += out.halvings;
                addStats(&sim.contactModel->stats, out.stats);
                sim.sleep.countWoken(out.woken);
                for (int i : run.island.bodies)
                    *sim.entries[i].body->current = saved_[i];
            }
            det->endSubStep();
            ++sim.stats.worldFallbacks;
            return false;
        }
    }
    det->endSubStep();
    finish(sim, excluded, contacts);
    return true;
}
