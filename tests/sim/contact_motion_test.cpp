// Motion users judge contacts by: rebounds as restitution asks, bodies at rest staying at rest,
// friction as Coulomb's law has it, the same motion at every scale and mass.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/contact_scene.h"

namespace {

struct Motion : ContactScene {
    void setPair(float mu, float e) {
        model->materials.defaultFriction = mu; // taken by the pairs of bodies made afterwards
        model->materials.defaultRestitution = e;
    }
    // Heights of the centre at each frame, m.
    std::vector<float> heights(const RigidBody* b, float seconds) {
        std::vector<float> z;
        for (float t = 0; t < seconds; t += frame) {
            sim->advance(frame);
            z.push_back(b->current->position.z);
        }
        return z;
    }
};

TEST(ContactMotion, WithoutRestitutionALandedBodyNeverRisesAgain) {
    // Landing flat from a height, whatever the friction and the mass: once down, up by no more
    // than a few millimetres (the impulses once sent such a cube back above its release height).
    struct Case {
        float mu, mass, side, drop; // drop: height of the lowest face, m
    } cases[] = {{0.5f, 1, 1, 2.5f},   {0.3f, 2, 1, 2.0f},    {0.0f, 1, 1, 2.0f},
                 {0.5f, 150, 1, 1.0f}, {0.5f, 1, 0.1f, 0.5f}, {1.0f, 1, 1, 0.5f}};
    for (const Case& k : cases) {
        Motion m;
        m.setPair(k.mu, 0.0f);
        RigidBody* c = m.cube(Vec3{0, 0, k.drop + 0.5f * k.side}, 0, {0, 0, 1}, k.mass, k.side);
        const std::vector<float> z = m.heights(c, 3.0f);
        std::size_t down = 0;
        while (down < z.size() && z[down] > 0.5f * k.side + 0.01f)
            ++down;
        ASSERT_LT(down, z.size()) << k.mu << " " << k.mass;
        float highest = 0.0f;
        for (std::size_t i = down; i < z.size(); ++i)
            highest = std::max(highest, z[i] - 0.5f * k.side);
        EXPECT_LT(highest, 0.005f) << "mu " << k.mu << " mass " << k.mass << " side " << k.side;
        EXPECT_EQ(m.sim->stats.passBoundHits, 0);
    }
}

TEST(ContactMotion, EveryReboundIsLowerThanTheOneBefore) {
    for (float mu : {0.0f, 0.5f}) {
        Motion m;
        m.frame = 0.01f; // whole sub-steps, so that the peaks are the motion's own
        m.setPair(mu, 0.5f);
        const float drop = 1.5f; // m, lowest face above the floor
        RigidBody* c = m.cube(Vec3{0, 0, drop + 0.5f});
        const std::vector<float> z = m.heights(c, 4.0f);
        std::vector<float> peaks;
        for (std::size_t i = 1; i + 1 < z.size(); ++i) {
            if (z[i] > z[i - 1] && z[i] >= z[i + 1] && z[i] - 0.5f > 0.005f)
                peaks.push_back(z[i] - 0.5f);
        }
        ASSERT_GE(peaks.size(), 2u) << mu;
        // e^2 h for the first, frames being 1/30 s apart.
        EXPECT_NEAR(peaks[0], 0.25f * drop, 0.05f * 0.25f * drop) << mu;
        for (std::size_t i = 1; i < peaks.size(); ++i)
            EXPECT_LT(peaks[i], peaks[i - 1]) << mu << " rebound " << i;
        ContactScene::Range rest = m.watch(c, 1.0f);
        EXPECT_LT(rest.height(), kRestHeight) << mu;
    }
}

TEST(ContactMotion, PlacedBodiesStayWhereTheyAre) {
    // Placed touching, placed just above, stacked five high with gaps: after settling, still.
    struct Case {
        float gap; // m between faces
        int layers;
    } cases[] = {{0.0f, 1}, {0.0005f, 1}, {0.0005f, 5}, {0.0f, 3}};
    for (const Case& k : cases) {
        Motion m;
        std::vector<RigidBody*> cubes;
        for (int i = 0; i < k.layers; ++i)
            cubes.push_back(m.cube(Vec3{0.3f, 0.2f, 0.5f + i + (i + 1) * k.gap}));
        m.run(1.0f);
        for (RigidBody* c : cubes) {
            const float start = c->current->position.z;
            ContactScene::Range r = m.watch(c, 1.0f);
            EXPECT_LT(r.height(), kRestHeight) << k.gap << " " << k.layers;
            EXPECT_LT(r.path, kRestPath) << k.gap << " " << k.layers;
            EXPECT_NEAR(r.lo.z, start, kRestHeight);
            EXPECT_EQ(c->current->orientation[0], 1.0f); // pushed evenly: not turned
        }
        EXPECT_EQ(m.sim->stats.passBoundHits, 0);
    }
}

TEST(ContactMotion, BodiesPlacedIntoEachOtherPartAndRestWhileOthersMoveOn) {
    // Overlaps the scene starts with are parted by the passes that follow; they once turned
    // every pass into a halving, so that nothing moved at all, not even a body far away.
    struct Case {
        const char* name;
        Vec3 first, second; // centres of two unit cubes
    } cases[] = {{"side by side", {0, 0, 0.5005f}, {0.9f, 0, 0.5005f}},
                 {"sunk into the floor", {0, 0, 0.3f}, {3, 0, 0.5005f}},
                 {"one inside the other's corner", {0, 0, 0.5005f}, {0.8f, 0.7f, 0.6f}}};
    for (const Case& k : cases) {
        Motion m;
        RigidBody* a = m.cube(k.first);
        RigidBody* b = m.cube(k.second);
        RigidBody* falling = m.cube(Vec3{-5, 0, 2});
        m.run(3.0f); // parting 0.13 m against the floor's friction takes two seconds
        EXPECT_EQ(m.sim->stats.passBoundHits, 0) << k.name;
        // Parted: the accepted states overlap nowhere, and both cubes are out of the floor.
        EXPECT_TRUE(m.model->overlaps.accepted.empty()) << k.name;
        for (const RigidBody* c : {a, b})
            EXPECT_GT(c->current->position.z, 0.5f) << k.name;
        // The far body fell and landed as it would alone.
        EXPECT_NEAR(falling->current->position.z, 0.5f, kRestGap) << k.name;
        for (RigidBody* c : {a, b}) {
            ContactScene::Range r = m.watch(c, 1.0f);
            EXPECT_LT(r.height(), kRestHeight) << k.name;
            EXPECT_LT(r.path, kRestPath) << k.name;
        }
    }
}

TEST(ContactMotion, InclinesHoldOrSlideByCoulombsLaw) {
    // A fixed block whose top face is tilted by `degrees` about x; a cube set on it, turned
    // with it. It holds when tan(angle) < mu and otherwise slides down the slope with
    // acceleration g (sin - mu cos).
    struct Case {
        float degrees, mu;
    } cases[] = {{20, 0.5f}, {30, 0.3f}, {30, 0.0f}, {15, 0.2f}};
    for (const Case& k : cases) {
        ContactScene s;
        s.model->materials.defaultFriction = k.mu;
        s.model->materials.defaultRestitution = 0.0f;
        const float a = k.degrees * 3.14159265f / 180.0f;
        const Vec3 up{0, -std::sin(a), std::cos(a)}; // the slope's normal
        const float top = 8.0f; // height of the slope's middle, clear of the floor
        addNumbered(s.sim.get(), cubeBody(s.model, Vec3{-10 * up.x, -10 * up.y, top - 10 * up.z}, 0,
                                          20, k.degrees, Vec3{1, 0, 0}));
        const float lift = 0.5f + 0.0005f;
        RigidBody* c =
            s.cube(Vec3{lift * up.x, lift * up.y, top + lift * up.z}, k.degrees, {1, 0, 0});
        s.run(0.5f);
        const Vec3 p0 = c->current->position;
        const float t = 1.0f;
        s.run(t);
        Vec3 moved;
        vec3Sub(&moved, &c->current->position, &p0);
        const float along = -moved.y / std::cos(a); // down the slope, m
        const float g = 9.8f;
        if (std::tan(a) < k.mu) {
            EXPECT_LT(std::fabs(along), 0.005f) << k.degrees << " " << k.mu;
        } else {
            // From the speed it had after 0.5 s: s = v t + a t^2 / 2 with v = 0.5 acc.
            const float acc = g * (std::sin(a) - k.mu * std::cos(a));
            const float expected = 0.5f * acc * t + 0.5f * acc * t * t;
            EXPECT_NEAR(along, expected, 0.1f * expected) << k.degrees << " " << k.mu;
        }
    }
}

// How far a body has tipped from orientation a to b (unit quaternions w, x, y, z), rad: the
// turn about its own x and y axes, leaving out the turn about z (the cubes' faces rest on
// faces normal to z in their own frame). Exact for the tiny turns of bodies at rest, where an
// arccosine drowns in rounding.
float tippedBetween(const float a[4], const float b[4]) {
    // The vector part of conj(a) * b: the turn in a's frame.
    const float x = a[0] * b[1] - a[1] * b[0] - a[2] * b[3] + a[3] * b[2];
    const float y = a[0] * b[2] + a[1] * b[3] - a[2] * b[0] - a[3] * b[1];
    return 2.0f * std::sqrt(x * x + y * y);
}

TEST(ContactMotion, RestingFacesAreHeldFlatNotRockedAboutAnEdge) {
    // A face resting on a face is pushed where it is held flat. Pushed at the middle of
    // whichever part of the face rounding had left lowest, a cube rocked about an edge under
    // the load above it, until a corner dipped past the resting gap and the step was halved,
    // second after second; on the slope the rocking walked the cube down.
    struct Case {
        const char* name;
        float x, y;    // where the column stands, m (the rounding depends on it)
        int high;      // cubes
        float shift;   // x offset of every other cube, m
        float incline; // degrees, about x, of a fixed block under the column; 0: the floor
        float moved;   // farthest a centre may go over the second, m
    } cases[] = {{"ten high", 6.75f, 5.25f, 10, 0.0f, 0.0f, 0.1f * kRestHeight},
                 // Still walks a few millimetres a second, held by friction at one point.
                 {"set off the middle of the one below", 0.0f, 0.0f, 2, 0.3f, 0.0f, kRestPath},
                 {"held by friction on a slope", 0.0f, 0.0f, 1, 0.0f, 20.0f, 0.1f * kRestHeight}};
    for (const Case& k : cases) {
        Motion m;
        m.setPair(0.5f, 0.0f);
        const float a = k.incline * 3.14159265f / 180.0f;
        const Vec3 up{0, -std::sin(a), std::cos(a)}; // the supporting face's normal
        Vec3 base{k.x, k.y, 0.0f};
        if (k.incline != 0.0f) {
            base.z = 8.0f; // the slope's middle, clear of the floor
            addNumbered(m.sim.get(),
                        cubeBody(m.model, Vec3{-10 * up.x, -10 * up.y, base.z - 10 * up.z}, 0, 20,
                                 k.incline, Vec3{1, 0, 0}));
        }
        std::vector<RigidBody*> cubes;
        for (int i = 0; i < k.high; ++i) {
            const float lift = 0.5f + i + (i + 1) * 0.0005f;
            const float shift = (i % 2) * k.shift;
            cubes.push_back(m.cube(
                Vec3{base.x + shift + lift * up.x, base.y + lift * up.y, base.z + lift * up.z},
                k.incline, {1, 0, 0}));
        }
        m.run(1.0f);
        const long long halvings = m.sim->stats.halvings;
        std::vector<std::array<float, 4>> start;
        std::vector<Vec3> from;
        for (const RigidBody* c : cubes) {
            start.push_back({c->current->orientation[0], c->current->orientation[1],
                             c->current->orientation[2], c->current->orientation[3]});
            from.push_back(c->current->position);
        }
        float rocked = 0.0f, moved = 0.0f;
        for (float t = 0; t < 1.0f; t += m.frame) {
            m.sim->advance(m.frame);
            for (std::size_t i = 0; i < cubes.size(); ++i) {
                rocked = std::max(rocked,
                                  tippedBetween(start[i].data(), cubes[i]->current->orientation));
                Vec3 d;
                vec3Sub(&d, &cubes[i]->current->position, &from[i]);
                moved = std::max(moved, std::sqrt(vec3Dot(&d, &d)));
            }
        }
        EXPECT_EQ(m.sim->stats.halvings, halvings) << k.name;
        EXPECT_LT(rocked, 1e-4f) << k.name;
        EXPECT_LT(moved, k.moved) << k.name;
    }
}

TEST(ContactMotion, SmallAndHeavyBodiesMoveLikeTheirModel) {
    // A cube dropped onto an edge tips over onto a face and rests there; so does its copy at a
    // tenth of the size (in sqrt(0.1) of the time, gravity being the same) and its copy of a
    // hundred times the mass.
    struct Case {
        float side, mass, seconds;
    } cases[] = {{1, 1, 4}, {0.1f, 1, 4 * 0.3162f}, {1, 100, 4}};
    for (const Case& k : cases) {
        ContactScene s;
        RigidBody* c = s.cube(Vec3{0, 0, 1.5f * k.side}, 25.0f, Vec3{1, 0.4f, 0}, k.mass, k.side);
        s.run(k.seconds);
        EXPECT_GT(s.flatness(c), kFlatWithinOneDegree) << k.side << " " << k.mass;
        ContactScene::Range r = s.watch(c, 0.3162f);
        EXPECT_LT(r.height(), kRestHeight) << k.side << " " << k.mass;
        EXPECT_NEAR(r.lo.z, 0.5f * k.side, kRestGap) << k.side << " " << k.mass;
        EXPECT_EQ(s.model->stats.resolveBoundHits, 0) << k.side << " " << k.mass;
        EXPECT_EQ(s.sim->stats.passBoundHits, 0) << k.side << " " << k.mass;
    }
}

} // namespace

namespace {

// With the gap keeping, a body placed nearer than the resting gap is eased up to it; without,
// contacts only stop approaching and the body stays down, in contact, without halving.
TEST(ContactMotion, GapKeepingCanBeTurnedOff) {
    for (bool keeping : {true, false}) {
        Motion m;
        m.sim->setGapKeeping(keeping);
        EXPECT_EQ(m.sim->gapKeeping(), keeping);
        RigidBody* c = m.cube(Vec3{0, 0, 0.5f + 0.0002f});
        m.run(2.0f);
        const float gap = c->current->position.z - 0.5f;
        const float resting = m.model->scales().restingGap();
        EXPECT_NEAR(gap, keeping ? resting : 0.0002f, 2e-5f) << keeping;
        EXPECT_EQ(m.sim->stats.halvings, 0) << keeping;
    }
}

} // namespace

namespace {

// A cube resting face down and spinning about the vertical stops as torsional Coulomb friction
// over its face has it: the uniformly loaded square of side a brakes with 0.383 mu m g a, so
// w0 (m a^2 / 6) / (0.383 mu m g a) after it starts (0.18 s here); without friction it spins on.
TEST(ContactMotion, FrictionBrakesSpinAboutTheNormal) {
    struct Case {
        float mu, side, frame;
    } cases[] = {{0.5f, 1.0f, kFrame},
                 {0.25f, 1.0f, 0.01f},
                 {1.0f, 1.0f, kFrame},
                 {0.5f, 0.2f, 0.01f},
                 {0.0f, 1.0f, kFrame}};
    for (const Case& k : cases) {
        const float spin = 2.0f / k.side; // rad/s: the same time to stop at every size
        Motion m;
        m.frame = k.frame;
        m.sim->angularDamping = 0.0f;
        m.setPair(k.mu, 0.0f);
        RigidBody* c =
            m.cube(Vec3{0, 0, 0.5f * k.side + 0.0005f * k.side}, 0, {0, 0, 1}, 1.0f, k.side);
        m.sim->sleep.enabled = false;
        m.run(0.5f); // settled on the floor
        setMotion(c, Vec3{}, Vec3{0, 0, spin});
        float stopped = -1.0f;
        for (float t = 0; t < 2.0f && stopped < 0.0f; t += m.frame) {
            m.sim->advance(m.frame);
            if (std::fabs(c->current->angularVelocity.z) < 0.01f * spin)
                stopped = t + m.frame;
        }
        const auto where = testing::Message() << "mu " << k.mu << " side " << k.side;
        if (k.mu == 0.0f) {
            EXPECT_LT(stopped, 0.0f) << where;
            EXPECT_GT(c->current->angularVelocity.z, 0.95f * spin) << where;
            continue;
        }
        const float g = -m.sim->gravity.z;
        const float predicted = spin * k.side / (6.0f * 0.383f * k.mu * g);
        EXPECT_NEAR(stopped, predicted, 0.15f * predicted) << where;
    }
}

} // namespace
