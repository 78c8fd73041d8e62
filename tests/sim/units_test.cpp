// One scene in any unit: written in millimetres or at a hundredth of the size, with gravity and
// the tolerance in the same unit, the standard scenes bounce, rest and fall asleep as in metres.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/contact_scene.h"

namespace {

struct Standard {
    int bounces = 0;        // landings followed by a rise of more than 1 cm (m-equivalent)
    float asleepAt = -1.0f; // s: when the last body fell asleep; negative: never
    double contactsPerSubStep = 0;
    double passesPerSubStep = 0;
};

// The standard drop (a unit cube released with its centre 3 m up) or the standard stack (five
// unit cubes with gaps of half a millimetre), in the unit 1/scale m.
Standard runStandard(bool stack, float scale, float seconds) {
    ContactScene s(scale);
    std::vector<RigidBody*> cubes;
    if (stack) {
        for (int i = 0; i < 5; ++i)
            cubes.push_back(
                s.cube(Vec3{0, 0, scale * (0.5005f + 1.0005f * i)}, 0, {0, 0, 1}, 1.0f, scale));
    } else {
        cubes.push_back(s.cube(Vec3{0, 0, 3.0f * scale}, 0, {0, 0, 1}, 1.0f, scale));
    }
    Standard r;
    RigidBody* top = cubes.back();
    float low = 1e30f;
    bool falling = true;
    for (float t = 0; t < seconds; t += s.frame) {
        s.sim->advance(s.frame);
        const float z = top->current->position.z / scale;
        if (falling && z > low + 0.01f) {
            ++r.bounces;
            falling = false;
        }
        if (!falling && top->current->velocity.z < 0.0f) {
            falling = true;
            low = z;
        }
        low = std::min(low, z);
        bool allAsleep = true;
        for (const RigidBody* c : cubes)
            allAsleep = allAsleep && c->asleep;
        if (allAsleep && r.asleepAt < 0.0f)
            r.asleepAt = t;
        if (!allAsleep)
            r.asleepAt = -1.0f;
    }
    const double subSteps = static_cast<double>(s.sim->stats.subSteps);
    r.contactsPerSubStep = s.model->stats.contactsResolved / subSteps;
    r.passesPerSubStep = s.sim->stats.passes / subSteps;
    return r;
}

TEST(Units, StandardScenesMoveAlikeInMillimetresAndAtAHundredthOfTheSize) {
    for (bool stack : {false, true}) {
        const Standard metres = runStandard(stack, 1.0f, stack ? 10.0f : 6.0f);
        ASSERT_GE(metres.asleepAt, 0.0f) << "the metre scene comes to rest " << stack;
        for (float scale : {1000.0f, 0.01f}) {
            const Standard r = runStandard(stack, scale, stack ? 10.0f : 6.0f);
            const auto where = testing::Message() << (stack ? "stack5" : "drop1") << " x" << scale;
            EXPECT_EQ(r.bounces, metres.bounces) << where;
            EXPECT_NEAR(r.asleepAt, metres.asleepAt, 0.1f) << where;
            EXPECT_NEAR(r.contactsPerSubStep, metres.contactsPerSubStep,
                        0.1 * metres.contactsPerSubStep + 0.01)
                << where;
            EXPECT_NEAR(r.passesPerSubStep, metres.passesPerSubStep, 0.1 * metres.passesPerSubStep)
                << where;
        }
    }
}

} // namespace
