// Fast small bodies against thin ones: no body passes through another within one pass.
#include "sim/step_limit.h"

#include <algorithm>
#include <memory>
#include <vector>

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

TEST(StepLimit, FastCubesStopOnTheFloor) {
    // 0.1 m cubes at 44 m/s travel 0.44 m in a 10 ms sub-step, four times the cube and the
    // floor together: looked at only at the ends of sub-steps, about half of them went through.
    // Starting heights a few millimetres apart meet the floor at every phase of the step.
    struct Case {
        float speed, thickness, side, frame, tilt; // m/s, m, m, s, degrees about x
    };
    const Case cases[] = {
        {44, 0.01f, 0.1f, 0.033f, 0},
        {44, 0.01f, 0.1f, 0.01f, 0},
        {44, 0.01f, 0.1f, 0.001f, 0},
        {44, 0.01f, 0.1f, 0.033f, 30},
        {150, 0.01f, 0.1f, 0.033f, 0},
        {44, 0.001f, 0.02f, 0.033f, 0},
        // Thick enough to hold the cube whole, where the kit finds no crossing surfaces.
        {44, 1.0f, 0.1f, 0.033f, 0},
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
        // Lowest centre seen at the end of a frame, m: above the floor top all along.
        std::vector<float> lowest(cubes.size(), 1e9f);
        for (float t = 0; t < 0.5f; t += k.frame) {
            sim.advance(k.frame);
            for (std::size_t i = 0; i < cubes.size(); ++i)
                lowest[i] = std::min(lowest[i], cubes[i]->current->position.z);
        }
        for (std::size_t i = 0; i < cubes.size(); ++i) {
            EXPECT_GT(lowest[i], 0.0f)
                << "cube " << i << " at " << k.speed << " m/s onto " << k.thickness
                << " m, frames of " << k.frame << " s, tilt " << k.tilt;
        }
        EXPECT_EQ(sim.stats.passBoundHits, 0) << k.speed << " " << k.thickness;
    }
}

// How long the pass from 2 ms to 10 ms of a sub-step may be for one 0.1 m cube over a floor:
// left alone where nothing can pass through, else shortened to half the room along the axis
// the pair closes on (both widths together; only the cube's when it would fit inside).
TEST(StepLimit, ShortensOnlyPassesInWhichABodyCouldCross) {
    struct Case {
        const char* name;
        float floorThickness, height; // m; of the cube's centre above the floor top
        Vec3 velocity;                // m/s
        float pass;                   // s; 0.008 is the pass as asked for
    };
    const Case cases[] = {
        {"slow and near", 0.01f, 0.06f, {0, 0, -1}, 0.008f},
        {"fast and far", 0.01f, 5.0f, {0, 0, -44}, 0.008f},
        {"fast and near", 0.01f, 0.3f, {0, 0, -44}, 0.5f * 0.11f / 44},
        {"sliding fast along the floor", 0.01f, 0.0505f, {20, 0, 0}, 0.008f},
        {"fast and near a block it fits in", 1.0f, 0.3f, {0, 0, -44}, 0.5f * 0.1f / 44},
    };
    for (const Case& k : cases) {
        Simulation sim;
        addSlab(&sim, nullptr, k.floorThickness);
        RigidBody* c = addNumbered(&sim, cubeBody(nullptr, Vec3{0, 0, k.height}, 1, 0.1f));
        setMotion(c, k.velocity);
        const float trial = sim.stepLimit.limitTrial(sim.entries, 0.002f, 0.01f);
        EXPECT_NEAR(trial - 0.002f, k.pass, 1e-6f) << k.name;
    }
    // A whole landing where every body is wide for its speed: a unit cube dropped 3 m onto a
    // floor 1 m thick, bouncing and coming to rest.
    auto owned = std::make_unique<SwiftContactModel>();
    SwiftContactModel* model = owned.get();
    Simulation sim(std::move(owned));
    addSlab(&sim, model, 1.0f);
    addNumbered(&sim, cubeBody(model, Vec3{0, 0, 3.5f}, 1));
    for (float t = 0; t < 3.0f; t += 1.0f / 30)
        sim.advance(1.0f / 30);
    EXPECT_EQ(sim.stats.shortenedPasses, 0);
}

} // namespace
