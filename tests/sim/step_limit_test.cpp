// Fast small bodies against thin ones: no body passes through another within one pass.
#include "sim/step_limit.h"

#include <memory>

#include <gtest/gtest.h>

#include "sim/simulation.h"
#include "sim/swift_contact_model.h"
#include "tests/sim/cube_bodies.h"
#include "tests/sim/meshes.h"

namespace {

// A fixed slab 20 m square and `thickness` thick whose top is at z = 0, as body 0.
RigidBody* addSlab(Simulation* sim, ContactModel* model, float thickness) {
    return addNumbered(sim, std::make_unique<RigidBody>(
                                model, listOf(box({-10, -10, -thickness}, {10, 10, 0})), 0.0f));
}

TEST(StepLimit, FastCubesStopOnAThinFloor) {
    // 0.1 m cubes at 44 m/s travel 0.44 m in a 10 ms sub-step, four times the cube and the
    // floor together: looked at only at the ends of sub-steps, about half of them went through.
    // Starting heights a few millimetres apart meet the floor at every phase of the step.
    struct Case {
        float speed, thickness, side, frame, tilt; // m/s, m, m, s, degrees about x
    };
    const Case cases[] = {
        {44, 0.01f, 0.1f, 0.033f, 0},  {44, 0.01f, 0.1f, 0.01f, 0},
        {44, 0.01f, 0.1f, 0.001f, 0},  {44, 0.01f, 0.1f, 0.033f, 30},
        {150, 0.01f, 0.1f, 0.033f, 0}, {44, 0.001f, 0.02f, 0.033f, 0},
    };
    for (const Case& k : cases) {
        auto owned = std::make_unique<SwiftContactModel>();
        SwiftContactModel* model = owned.get();
        Simulation sim(std::move(owned));
        sim.linearDamping = sim.angularDamping = 0;
        addSlab(&sim, model, k.thickness);
        std::vector<RigidBody*> cubes;
        for (int i = 0; i < 10; ++i) {
            const float height = 0.3f + 0.037f * static_cast<float>(i); // m, centre
            RigidBody* c = addNumbered(&sim, cubeBody(model, Vec3{-9 + 2.0f * i, 0, height}, 1,
                                                      k.side, k.tilt, Vec3{1, 0, 0}));
            setMotion(c, Vec3{0, 0, -k.speed});
            cubes.push_back(c);
        }
        for (float t = 0; t < 0.5f; t += k.frame)
            sim.advance(k.frame);
        for (std::size_t i = 0; i < cubes.size(); ++i) {
            EXPECT_GT(cubes[i]->current->position.z, 0.0f)
                << "cube " << i << " at " << k.speed << " m/s onto " << k.thickness
                << " m, frames of " << k.frame << " s, tilt " << k.tilt;
        }
        EXPECT_EQ(sim.stats.passBoundHits, 0) << k.speed << " " << k.thickness;
    }
}

// Where the limit must not cost anything: bodies too slow for their thickness, or fast ones
// far from anything they could reach within the pass.
TEST(StepLimit, LeavesPassesAloneWhereNothingCanPassThrough) {
    struct Case {
        const char* name;
        float height, speed; // m of the cube's centre above the floor top, m/s downwards
        bool limited;
    };
    const Case cases[] = {
        {"slow and near", 0.06f, 1.0f, false},
        {"fast and far", 5.0f, 44.0f, false},
        {"fast and near", 0.3f, 44.0f, true},
    };
    // A whole landing where every body is thick for its speed: a unit cube dropped 3 m onto
    // a floor 1 m thick, bouncing and coming to rest.
    {
        auto owned = std::make_unique<SwiftContactModel>();
        SwiftContactModel* model = owned.get();
        Simulation sim(std::move(owned));
        addSlab(&sim, model, 1.0f);
        addNumbered(&sim, cubeBody(model, Vec3{0, 0, 3.5f}, 1));
        for (float t = 0; t < 3.0f; t += 1.0f / 30)
            sim.advance(1.0f / 30);
        EXPECT_EQ(sim.stats.shortenedPasses, 0);
    }
    for (const Case& k : cases) {
        Simulation sim;
        addSlab(&sim, nullptr, 0.01f);
        RigidBody* c = addNumbered(&sim, cubeBody(nullptr, Vec3{0, 0, k.height}, 1, 0.1f));
        setMotion(c, Vec3{0, 0, -k.speed});
        const float trial = sim.stepLimit.limitTrial(sim.entries, 0.002f, 0.01f);
        if (k.limited) {
            // Closing by half the floor's thickness at most: 5 mm at 44 m/s.
            EXPECT_NEAR(trial - 0.002f, 0.005f / k.speed, 1e-6f) << k.name;
        } else {
            EXPECT_EQ(trial, 0.01f) << k.name;
        }
    }
}

} // namespace
