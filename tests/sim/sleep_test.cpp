// Resting bodies fall asleep and stay bit-still; whatever moves stays awake; sleepers wake when
// struck, when their forces change and on reset, and then move as if they had never slept.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/contact_scene.h"

namespace {

bool sameState(const BodyState& a, const BodyState& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

float distance(const Vec3& a, const Vec3& b) {
    Vec3 d;
    vec3Sub(&d, &a, &b);
    return std::sqrt(vec3Dot(&d, &d));
}

// A small pile on the floor: a 2 x 2 block of cubes, a two-cube stack beside it and a lone
// cube farther off, every one placed a little above where it rests.
struct Pile : ContactScene {
    explicit Pile(bool sleeping) {
        sim->sleep.enabled = sleeping;
        for (int i = 0; i < 4; ++i)
            block.push_back(cube({(i % 2) * 1.0005f - 3.0f, (i / 2) * 1.0005f, 0.5005f}));
        stack = {cube({2, 0, 0.5005f}), cube({2, 0, 1.501f}, 10.0f)};
        lone = cube({0, 5, 0.5005f});
    }
    std::vector<RigidBody*> all() const {
        std::vector<RigidBody*> b = block;
        b.insert(b.end(), {stack[0], stack[1], lone});
        return b;
    }
    std::vector<RigidBody*> block, stack;
    RigidBody* lone;
};

TEST(Sleep, ASettledPileIsBitStillAndAStruckStackMovesAsIfItHadNotSlept) {
    Pile asleep(true), awake(false);
    asleep.run(2.0f);
    awake.run(2.0f);
    for (RigidBody* b : asleep.all())
        EXPECT_TRUE(b->asleep) << b->sceneIndex;
    EXPECT_EQ(asleep.sim->sleep.asleepCount(), 7);
    std::vector<BodyState> settled;
    for (RigidBody* b : asleep.all())
        settled.push_back(*b->current);
    asleep.run(0.5f);
    for (std::size_t i = 0; i < settled.size(); ++i)
        EXPECT_TRUE(sameState(settled[i], *asleep.all()[i]->current)) << i;
    // Sleep rests the bodies where they came to rest anyway.
    for (std::size_t i = 0; i < settled.size(); ++i) {
        EXPECT_LT(distance(settled[i].position, awake.all()[i]->current->position), 1e-3f) << i;
    }

    // A cube dropped from 1 m onto the stack, in both worlds.
    RigidBody* dropped[2];
    Pile* worlds[2] = {&asleep, &awake};
    for (int w = 0; w < 2; ++w)
        dropped[w] = worlds[w]->cube({2.1f, 0.1f, 3.5f});
    bool stackWoke = false;
    float apart = 0.0f;
    for (float t = 0; t < 1.5f; t += kFrame) {
        asleep.sim->advance(kFrame);
        awake.sim->advance(kFrame);
        stackWoke = stackWoke || !asleep.stack[0]->asleep;
        apart =
            std::max(apart, distance(dropped[0]->current->position, dropped[1]->current->position));
    }
    EXPECT_TRUE(stackWoke);
    // Halvings in the awake world's jittering pile cut the falling cube's steps differently,
    // which parts the two falls by millimetres before they land.
    EXPECT_LT(apart, 0.03f);
    EXPECT_NEAR(dropped[0]->current->position.z, 2.5f, 0.01f);
    EXPECT_NEAR(asleep.stack[1]->current->position.z, awake.stack[1]->current->position.z, 1e-3f);
    // Islands wake alone: the block and the lone cube never felt the blow.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(sameState(settled[i], *asleep.block[i]->current)) << i;
    EXPECT_TRUE(asleep.lone->asleep);
    EXPECT_EQ(asleep.sim->stats.passBoundHits, 0);
}

// A cube set on a fixed block whose top is tilted by `degrees` about x, with friction mu.
std::function<RigidBody*(ContactScene&)> slope(float degrees, float mu) {
    return [degrees, mu](ContactScene& s) {
        s.model->materials.defaultFriction = mu;
        const float a = degrees * 3.14159265f / 180.0f;
        const Vec3 up{0, -std::sin(a), std::cos(a)};
        addNumbered(s.sim.get(), cubeBody(s.model, Vec3{-10 * up.x, -10 * up.y, 8 - 10 * up.z}, 0,
                                          20, degrees, Vec3{1, 0, 0}));
        const float lift = 0.5005f;
        return s.cube(Vec3{lift * up.x, lift * up.y, 8 + lift * up.z}, degrees, {1, 0, 0});
    };
}

TEST(Sleep, WhatMovesStaysAwake) {
    // Each body moves for the whole watch, however slowly it starts: from rest down slopes,
    // spinning in place on a frictionless floor (its corners move though its centre stays), rising
    // from rest in a weak upward pull, and sliding to a stop along the floor.
    struct Case {
        const char* name;
        std::function<RigidBody*(ContactScene&)> make;
        float seconds;
    };
    const Case cases[] = {
        {"slides down a 30 degree slope, mu 0.3", slope(30.0f, 0.3f), 1.5f},
        // tan 17 degrees = 0.306: it creeps off at 0.054 m/s^2.
        {"creeps down a slope barely steeper than friction holds", slope(17.0f, 0.3f), 1.5f},
        // Friction would stop the spin within milliseconds.
        {"spins slowly in place on a frictionless floor",
         [](ContactScene& s) {
             s.model->materials.defaultFriction = 0.0f;
             RigidBody* c = s.cube({0, 0, 0.5005f});
             s.run(1.0f);
             setMotion(c, {}, {0, 0, 0.05f});
             return c;
         },
         1.5f},
        {"lifted from rest by a pull a hundredth of gravity",
         [](ContactScene& s) {
             RigidBody* c = s.cube({0, 0, 0.5005f});
             s.run(1.0f);
             s.sim->gravity = Vec3{0, 0, 0.098f};
             return c;
         },
         1.0f},
        {"slides along the floor at 2 m/s, mu 0.5",
         [](ContactScene& s) {
             RigidBody* c = s.cube({0, 0, 0.5005f});
             s.run(0.2f);
             setMotion(c, {2, 0, 0});
             return c;
         },
         0.35f},
    };
    for (const Case& k : cases) {
        ContactScene s;
        RigidBody* c = k.make(s);
        s.sim->sleep.wakeAll(s.sim->entries); // the setups change motion behind its back
        bool slept = false;
        for (float t = 0; t < k.seconds; t += kFrame) {
            s.sim->advance(kFrame);
            slept = slept || c->asleep;
        }
        EXPECT_FALSE(slept) << k.name;
    }
}

// A world whose bodies can be pushed from outside, as the pointer's grab does.
struct PushedSimulation : Simulation {
    using Simulation::Simulation;
    void applyForces(RigidBody* body) override {
        Simulation::applyForces(body);
        if (body == pushed)
            vec3AddTo(&body->force, &push);
    }
    RigidBody* pushed = nullptr;
    Vec3 push; // N, world
};

TEST(Sleep, ChangedForcesAndResetWakeTheSleepers) {
    struct Case {
        const char* name;
        std::function<void(PushedSimulation&, RigidBody*)> act;
        bool moves; // the cube is to leave its place
    };
    const Case cases[] = {
        {"gravity turned upwards",
         [](PushedSimulation& s, RigidBody*) {
             s.gravity = Vec3{0, 0, 9.8f};
         },
         true},
        {"pushed sideways past friction",
         [](PushedSimulation& s, RigidBody* c) {
             s.pushed = c;
             s.push = Vec3{8, 0, 0}; // against 0.5 * 9.8 N of friction
         },
         true},
        {"reset", [](PushedSimulation& s, RigidBody*) { s.reset(); }, true},
        {"damping changed, which does nothing at rest",
         [](PushedSimulation& s, RigidBody*) { s.linearDamping = 5.0f; }, false},
    };
    for (const Case& k : cases) {
        auto m = std::make_unique<SwiftContactModel>();
        SwiftContactModel* model = m.get();
        PushedSimulation sim(std::move(m));
        addNumbered(&sim, floorBody(model));
        RigidBody* c = addNumbered(&sim, cubeBody(model, {0, 0, 0.6f}, 1.0f));
        for (float t = 0; t < 2.0f; t += kFrame)
            sim.advance(kFrame);
        ASSERT_TRUE(c->asleep) << k.name;
        const Vec3 rest = c->current->position;
        k.act(sim, c);
        for (float t = 0; t < 0.1f; t += kFrame)
            sim.advance(kFrame);
        EXPECT_EQ(distance(rest, c->current->position) > 0.005f, k.moves) << k.name;
        EXPECT_EQ(c->asleep, !k.moves) << k.name;
    }
}

// A cube held still in mid-air by a push that cancels gravity is quiet; let go, it must fall,
// even when its quiet spell would have come of age in the first sub-steps after (its position
// lags its momentum by one sub-step, so it has not moved yet). Held for whole spells and for
// spells cut between frames, at several frame lengths.
TEST(Sleep, ABodyLetGoFallsEvenWhenItsSpellIsOfAge) {
    struct Case {
        float frame, held; // s
    };
    const Case cases[] = {{kFrame, 0.5f},          {0.01f, 0.5f},  {0.001f, 0.5f},
                          {kFrame, 0.5f + kFrame}, {0.01f, 0.49f}, {kFrame, 2.0f}};
    for (const Case& k : cases) {
        auto m = std::make_unique<SwiftContactModel>();
        SwiftContactModel* model = m.get();
        PushedSimulation sim(std::move(m));
        sim.maxStep = std::min(sim.maxStep, k.frame);
        addNumbered(&sim, floorBody(model));
        RigidBody* c = addNumbered(&sim, cubeBody(model, {0, 0, 3.0f}, 1.0f));
        sim.pushed = c;
        sim.push = Vec3{0, 0, -sim.gravity.z * c->mass}; // N, world: holds it up exactly
        const int heldFrames = static_cast<int>(std::lround(k.held / k.frame));
        for (int i = 0; i < heldFrames; ++i)
            sim.advance(k.frame);
        const float held = c->current->position.z;
        sim.push = Vec3{};
        for (float t = 0; t < 0.3f; t += k.frame)
            sim.advance(k.frame);
        // Free fall for 0.3 s drops it 0.44 m.
        EXPECT_LT(c->current->position.z, held - 0.3f) << k.frame << " s frames, " << k.held;
        EXPECT_FALSE(c->asleep) << k.frame << " s frames, " << k.held;
    }
}

} // namespace
