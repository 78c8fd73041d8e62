/*
 * Keeps one watch record per entry index, timing how long a body has stayed near an anchor pose,
 * and stops whole contact-joined islands once their bodies have stayed long enough. In a sub-step,
 * restingForces runs first, subStepAccepted then updates the spells and picks the islands, and
 * forcesOfSleep stores the forces of the bodies that just fell asleep. During later passes,
 * wakeOnForces and wakeOnImpulses compare sleeping bodies with what was stored and wake whole
 * islands. The body's asleep flag, the island number in its watch and the count asleep_ must
 * change together.
 */
#include "sim/sleep_keeper.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "sim/contact_model.h"
#include "sim/rigid_body.h"
#include "sim/simulation.h"

namespace {

float length(const Vec3& v) {
    return std::sqrt(vec3Dot(&v, &v));
}

// Farthest vertex from the centre of mass, body coordinates, m.
float reachOf(const RigidBody& body) {
    float r = 0.0f;
    for (const auto& piece : *body.pieces) {
        for (const Vec3& v : piece->vertices)
            r = std::max(r, length(v));
    }
    return r;
}

// Angle of the rotation from orientation a to b (unit quaternions w, x, y, z), rad: twice the
// angle of the vector part of conj(a) b, which keeps its precision for small turns where an
// arc cosine of their dot product would not.
float turnBetween(const float a[4], const float b[4]) {
    // The absolute value is needed because q and -q are the same orientation: for b = -a, w is -1
    // and the vector part is zero, so the turn is 0 rather than a full 2 pi.
    const float w = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    const Vec3 u{a[1], a[2], a[3]}, v{b[1], b[2], b[3]};
    Vec3 cross, x, y;
    vec3Cross(&cross, &u, &v);
    vec3Scale(&x, &v, a[0]);
    vec3Scale(&y, &u, b[0]);
    vec3SubFrom(&x, &y);
    vec3SubFrom(&x, &cross);
    return 2.0f * std::atan2(length(x), std::fabs(w));
}

bool nonZero(const Vec3& v) {
    return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
}

// Written as a negated equality so that a NaN component counts as a difference.
bool differs(const Vec3& a, const Vec3& b) {
    return !(a.x == b.x && a.y == b.y && a.z == b.z);
}

} // namespace

void SleepKeeper::watchBody(const RigidBody& body, Watch* w, float h, float quietDistance) const {
    const BodyState& s = *body.current;
    // Measured once per entry and kept, so a body's vertices must not change afterwards.
    if (w->radius < 0.0f)
        w->radius = reachOf(body);
    if (w->quiet >= 0.0f && !w->loadChanged) {
        Vec3 moved;
        vec3Sub(&moved, &s.position, &w->position);
        // The farthest any point of the body has got from where the spell began, m.
        const float farthest =
            length(moved) + w->radius * turnBetween(w->orientation, s.orientation);
        // Distance plus radius times angle bounds the travel of every vertex: 1 mm moved and 0.002
        // rad at radius 0.5 m give 2 mm. The sub-step that starts a spell adds no time to it.
        if (farthest <= quietDistance) {
            w->quiet += h;
            return;
        }
    }
    w->position = s.position;
    std::copy(std::begin(s.orientation), std::end(s.orientation), std::begin(w->orientation));
    w->quiet = 0.0f;
}

void SleepKeeper::restingForces(const RigidBody& body) {
    if (body.entryIndex < 0)
        return;
    const auto i = static_cast<std::size_t>(body.entryIndex);
    if (watches_.size() <= i)
        watches_.resize(i + 1);
    Watch& w = watches_[i];
    // Compared before the stored load is overwritten, and thus against the previous call, not the
    // start of the spell.
    w.loadChanged = differs(body.force, w.load) || differs(body.torque, w.loadTorque);
    w.load = body.force;
    w.loadTorque = body.torque;
}

int SleepKeeper::find(int i) {
    while (parent_[i] != i) {
        // Path halving: nodes on the way are pointed at their grandparents, which shortens later
        // searches.
        parent_[i] = parent_[parent_[i]];
        i = parent_[i];
    }
    return i;
}

std::span<const Contact> SleepKeeper::latestContacts(const ContactModel& model) {
    // Unequal counters mean the contact list comes from an earlier detection, so it is not used.
    if (model.trace.pairsDetection != model.trace.detections)
        return {};
    return model.contacts;
}

void SleepKeeper::subStepAccepted(std::vector<BodyEntry>& entries,
                                  std::span<const Contact> contacts, float h, float quietDistance,
                                  const std::vector<char>& excluded) {
    fellAsleep_.clear();
    const int n = static_cast<int>(entries.size());
    watches_.resize(entries.size());
    auto isExcluded = [&](int i) { return i < static_cast<int>(excluded.size()) && excluded[i]; };
    for (int i = 0; i < n; ++i) {
        const RigidBody& b = *entries[i].body;
        if (!b.still() && !isExcluded(i))
            watchBody(b, &watches_[i], h, quietDistance);
    }

    // Islands: the bodies asleep together, and the bodies the latest contacts join.
    parent_.resize(entries.size());
    std::iota(parent_.begin(), parent_.end(), 0);
    auto join = [this](int a, int b) {
        a = find(a);
        b = find(b);
        // The smaller index becomes the root, so an island's number is its lowest entry index
        // whatever the order of contacts: joining 5 with 2, then 5 with 1, gives root 1.
        if (a != b)
            parent_[std::max(a, b)] = std::min(a, b);
    };
    // Sleeping bodies are rejoined through their stored number, so a sleeping island stays whole
    // even where the contacts don't link it.
    for (int i = 0; i < n; ++i) {
        if (entries[i].body->asleep)
            join(i, watches_[i].island);
    }
    for (const Contact& c : contacts) {
        const int a = c.body0->entryIndex, b = c.body1->entryIndex;
        if (c.body0->fixed() || c.body1->fixed() || a < 0 || b < 0 || a >= n || b >= n)
            continue;
        join(a, b);
    }

    allQuiet_.assign(entries.size(), 1);
    for (int i = 0; i < n; ++i) {
        const RigidBody& b = *entries[i].body;
        // Still bodies never veto. One restless or excluded body clears the flag of its whole
        // island, but sleeping members are not woken by that.
        if ((!b.still() && !(watches_[i].quiet >= quietTime)) || isExcluded(i))
            allQuiet_[find(i)] = 0;
    }
    for (int i = 0; i < n; ++i) {
        RigidBody& b = *entries[i].body;
        if (b.fixed() || !allQuiet_[find(i)])
            continue;
        // Set before the asleep check, so that bodies already sleeping take the new number when
        // their island merges with another.
        watches_[i].island = find(i);
        if (b.asleep)
            continue;
        b.asleep = true;
        ++asleep_;
        BodyState& s = *b.current;
        // Momentum must be exactly zero here, since wakeOnImpulses takes any other value for an
        // impulse.
        s.linearMomentum = s.angularMomentum = s.velocity = s.angularVelocity = Vec3{};
        fellAsleep_.push_back(&b);
    }
}

// Must run before the next wakeOnForces, which would otherwise compare against forces from an
// earlier sleep and wake the body.
void SleepKeeper::forcesOfSleep(const RigidBody& body) {
    Watch& w = watches_[body.entryIndex];
    w.force = body.force;
    w.torque = body.torque;
}

// The island number is passed by value: the loop resets the watch it may have come from. A quiet
// of -1 makes woken bodies serve a full new spell.
void SleepKeeper::wakeIsland(std::vector<BodyEntry>& entries, int island) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        RigidBody& b = *entries[i].body;
        if (b.asleep && watches_[i].island == island) {
            b.asleep = false;
            --asleep_;
            watches_[i].island = -1;
            watches_[i].quiet = -1.0f;
        }
    }
}

// Exact comparison works because a sleeping body's state is frozen, so unchanged conditions give
// the same forces again.
void SleepKeeper::wakeOnForces(std::vector<BodyEntry>& entries) {
    for (std::size_t i = 0; i < entries.size() && asleep_ > 0; ++i) {
        const RigidBody& b = *entries[i].body;
        const Watch& w = watches_[i];
        if (b.asleep && (differs(b.force, w.force) || differs(b.torque, w.torque)))
            wakeIsland(entries, w.island);
    }
}

void SleepKeeper::wakeOnImpulses(std::vector<BodyEntry>& entries) {
    for (std::size_t i = 0; i < entries.size() && asleep_ > 0; ++i) {
        const RigidBody& b = *entries[i].body;
        const BodyState& s = *b.current;
        if (b.asleep && (nonZero(s.linearMomentum) || nonZero(s.angularMomentum)))
            wakeIsland(entries, watches_[i].island);
    }
}

// Leaves asleep_ alone, as other threads may be waking their own islands; the caller sums the
// returned counts.
int SleepKeeper::wakeWithin(std::vector<BodyEntry>& entries, std::span<const int> island,
                            int asleep) {
    int woken = 0;
    for (int i : island) {
        RigidBody& b = *entries[i].body;
        if (b.asleep && watches_[i].island == asleep) {
            b.asleep = false;
            ++woken;
            watches_[i].island = -1;
            watches_[i].quiet = -1.0f;
        }
    }
    return woken;
}

int SleepKeeper::wakeOnForces(std::vector<BodyEntry>& entries, std::span<const int> island) {
    int woken = 0;
    for (int i : island) {
        const RigidBody& b = *entries[i].body;
        const Watch& w = watches_[i];
        // Bodies woken by an earlier turn of the loop are no longer asleep, so none is counted
        // twice.
        if (b.asleep && (differs(b.force, w.force) || differs(b.torque, w.torque)))
            woken += wakeWithin(entries, island, w.island);
    }
    return woken;
}

int SleepKeeper::wakeOnImpulses(std::vector<BodyEntry>& entries, std::span<const int> island) {
    int woken = 0;
    for (int i : island) {
        const RigidBody& b = *entries[i].body;
        const BodyState& s = *b.current;
        if (b.asleep && (nonZero(s.linearMomentum) || nonZero(s.angularMomentum)))
            woken += wakeWithin(entries, island, watches_[i].island);
    }
    return woken;
}

void SleepKeeper::wake(std::vector<BodyEntry>& entries, const RigidBody& body) {
    if (body.asleep)
        wakeIsland(entries, watches_[body.entryIndex].island);
}

void SleepKeeper::wakeAll(std::vector<BodyEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].body->asleep = false;
        if (i < watches_.size()) {
            Watch fresh;
            // The radius depends only on the shape and survives; the anchor pose, spell and forces
            // are dropped.
            fresh.radius = watches_[i].radius;
            watches_[i] = fresh;
        }
    }
    asleep_ = 0;
    fellAsleep_.clear();
}
