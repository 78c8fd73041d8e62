// Passes kept short enough that a pair closing fast within reach meets in the next one, rather
// than being found deep in each other at its end and halved down to it.
#include "sim/meeting_pass.h"

#include <gtest/gtest.h>

#include "tests/sim/contact_scene.h"
#include "tests/sim/cube_bodies.h"

namespace {

TEST(MeetingPass, OnlyPairsClosingFastWithinReachShortenThePass) {
    // At the default scales the bounce threshold is 0.25 m/s; the rest of the sub-step 10 ms.
    ContactModel model;
    auto moving = cubeBody(&model, Vec3{0, 0, 0.5f}, 1.0f);
    auto floor = floorBody(&model);
    auto wall = cubeBody(&model, Vec3{5, 0, 0.5f}, 0.0f);
    struct Case {
        const char* what;
        float gap, normalVelocity; // m, m/s
        float cornerSpin;          // rad/s about x; the corner 0.5 m along y from the point
        bool stillPair, stale;
        float pass; // s expected
    };
    const float rest = 0.01f;
    const Case cases[] = {
        {"fast, within reach", 0.0005f, -4.0f, 0, false, false, 0.5f * 0.0005f / 4.0f},
        {"slower than the bounce threshold", 0.0005f, -0.2f, 0, false, false, rest},
        {"fast, closing less than its share", 0.04f, -1.0f, 0, false, false, rest},
        {"parting", 0.0005f, 4.0f, 0, false, false, rest},
        {"overlapping", -0.0001f, -4.0f, 0, false, false, rest},
        {"a corner closing fast", 0.0005f, 0.0f, -8.0f, false, false, 0.5f * 0.0005f / 4.0f},
        {"neither body moves", 0.0005f, -4.0f, 0, true, false, rest},
        {"contacts of an earlier detection", 0.0005f, -4.0f, 0, false, true, rest},
    };
    for (const Case& k : cases) {
        Contact c;
        c.normal = Vec3{0, 0, 1};
        c.body0 = k.stillPair ? wall.get() : moving.get();
        c.body1 = floor.get();
        c.gap = k.gap;
        c.normalVelocity = k.normalVelocity;
        c.relativeSpin = Vec3{k.cornerSpin, 0, 0};
        c.supportCount = 2;
        c.supportOffset[0] = Vec3{0, 0.5f, 0};
        c.supportOffset[1] = Vec3{0, -0.5f, 0};
        for (int i = 0; i < 2; ++i)
            vec3Cross(&c.supportLever[i], &c.supportOffset[i], &c.normal);
        model.contacts = {c};
        model.trace.detections = 7;
        model.trace.pairsDetection = k.stale ? 6 : 7;
        EXPECT_FLOAT_EQ(MeetingPass::limit(model, rest), k.pass) << k.what;
    }
}

TEST(MeetingPass, TheNextTrialEndsLaterThanTheTimeReached) {
    // A trial that float time cannot tell from the time reached would end the sub-step there.
    ContactModel model;
    auto moving = cubeBody(&model, Vec3{0, 0, 0.5f}, 1.0f);
    auto floor = floorBody(&model);
    Contact c;
    c.normal = Vec3{0, 0, 1};
    c.body0 = moving.get();
    c.body1 = floor.get();
    c.normalVelocity = -4.0f; // m/s
    struct Case {
        float gap, reached, end, trial; // m, s, s, s
    } cases[] = {
        {0.0005f, 0.004f, 0.01f, 0.004f + 0.5f * 0.0005f / 4.0f},
        {1e-9f, 0.004f, 0.01f, 0.01f},
    };
    for (const Case& k : cases) {
        c.gap = k.gap;
        model.contacts = {c};
        EXPECT_FLOAT_EQ(MeetingPass::nextTrial(model, k.reached, k.end), k.trial) << k.gap;
    }
    model.contacts.clear();
    EXPECT_EQ(MeetingPass::nextTrial(model, 0.004f, 0.01f), 0.01f) << "no contacts";
}

TEST(MeetingPass, ALandingIsFoundWithoutHalvingDownToIt) {
    // A cube falls within reach of the floor at nearly its full speed; the whole rest of the
    // sub-step after that took a halving for every factor of two between it and the pass the
    // cube meets the floor in: 8 to 13 halvings for the first landing with 10 ms sub-steps.
    // Finding the floor within reach at all still takes a few.
    for (float drop : {0.3f, 1.0f, 3.0f}) {
        for (float frame : {0.01f, 1.0f / 30.0f}) {
            ContactScene s;
            s.frame = frame;
            RigidBody* cube = s.cube(Vec3{0, 0, 0.5f + drop});
            const float fall = std::sqrt(2.0f * drop / 9.8f);
            s.run(fall + 0.05f);
            ASSERT_LT(cube->current->velocity.z, 0.5f * std::sqrt(2.0f * 9.8f * drop))
                << "it has not landed and rebounded: drop " << drop << " frame " << frame;
            EXPECT_LE(s.sim->stats.halvings, 4) << "drop " << drop << " frame " << frame;
        }
    }
}

} // namespace
