/*
 * Runs whole simulations and compares the motion with closed formulas for free fall and damping.
 * Fixed bodies must stay bitwise unchanged, and reset must bring back the states bodies had when
 * they were added. Tests keep raw pointers to bodies and models after moving them into the
 * simulation, which owns them from then on, so those pointers are valid only while it lives. The
 * last test checks that ownership by counting releases.
 */
#include "sim/simulation.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/meshes.h"
#include "tests/sim/recording_simulation.h"
#include "tests/sim/scripted_model.h"

namespace {

TEST(SimulationMotion, FreeFallMatchesTheStepRecurrence) {
    // Without damping: P_n = n dt m g, v_n = (n - 1) dt g, z_n = z_0 + dt^2 g (n - 1)(n - 2) / 2.
    Simulation sim;
    // The formulas hold without drag only, so damping is switched off before the first step.
    sim.linearDamping = 0;
    auto b = std::make_unique<RigidBody>(sim.contactModel.get(),
                                         listOf(box({0, 0, 10}, {1, 1, 11})), 2.0f);
    RigidBody* body = b.get();
    sim.addBody(std::move(b));
    const int n = 100;
    const double dt = 0.01, g = -9.8;
    for (int i = 0; i < n; ++i) {
        sim.advance(0.01f);
    }
    const BodyState& s = *body->current;
    EXPECT_NEAR(s.linearMomentum.z, n * dt * 2.0 * g, 1e-4);
    EXPECT_NEAR(s.velocity.z, (n - 1) * dt * g, 1e-4);
    // The box spans z = 10 to 11, so its centre starts at 10.5. The factor (n - 1)(n - 2) comes
    // from position lagging two steps behind the force.
    EXPECT_NEAR(s.position.z, 10.5 + dt * dt * g * (n - 1) * (n - 2) / 2, 1e-4);
    EXPECT_NEAR(s.position.x, 0.5f, 1e-6f);
    EXPECT_EQ(sim.stats.subSteps, n);
    // One pass per step means no step had to be repeated.
    EXPECT_EQ(sim.stats.passes, n);
}

TEST(SimulationMotion, DampingLimitsLinearAndAngularMotion) {
    Simulation sim;
    // With mass 1 the velocity settles with a time constant of m / c = 0.5 s, so the 10 s run ends
    // well within the tolerance of terminal speed.
    sim.linearDamping = 2.0f;
    sim.angularDamping = 0.5f;
    auto b = std::make_unique<RigidBody>(sim.contactModel.get(), listOf(box({0, 0, 0}, {1, 1, 1})),
                                         1.0f);
    RigidBody* body = b.get();
    // Unit cube: inertia 1/6 about any axis, so omega = 6 L in any orientation.
    body->current->angularMomentum = Vec3{0, 0, 1};
    // Velocity must agree with the momentum from the start, because the first step's damping works
    // on the velocity.
    body->current->angularVelocity = Vec3{0, 0, 6};
    sim.addBody(std::move(b));

    const int n = 1000;
    for (int i = 0; i < n; ++i) {
        sim.advance(0.01f);
    }
    const BodyState& s = *body->current;
    // Terminal velocity m g / c.
    EXPECT_NEAR(s.velocity.z, -9.8 / 2.0, 1e-4);
    EXPECT_NEAR(s.velocity.x, 0.0, 1e-6);
    // Each step removes dt c omega = 6 dt c L: L_n = L_0 (1 - 6 dt c)^n.
    EXPECT_NEAR(s.angularMomentum.z, std::pow(1.0 - 6 * 0.01 * 0.5, n), 1e-6);
    // A step removes about 3 % of the momentum, so the spin dies away without reversing.
    EXPECT_GT(s.angularMomentum.z, 0.0f);
}

TEST(SimulationMotion, FixedBodiesStayPut) {
    Simulation sim;
    sim.gravity = Vec3{3, -4, -50};
    auto f = std::make_unique<RigidBody>(sim.contactModel.get(), listOf(box({0, 0, 0}, {4, 4, 1})),
                                         0.0f);
    auto m = std::make_unique<RigidBody>(sim.contactModel.get(), listOf(box({0, 0, 3}, {1, 1, 4})),
                                         1.0f);
    RigidBody* fixedBody = f.get();
    RigidBody* freeBody = m.get();
    sim.addBody(std::move(f));
    sim.addBody(std::move(m));
    const BodyState start = *fixedBody->current;
    // A leftover force shows that applyForces clears a fixed body's sums and adds no gravity to
    // them.
    fixedBody->force = Vec3{1, 1, 1};
    sim.applyForces(fixedBody);
    EXPECT_EQ(fixedBody->force.x, 0.0f);
    EXPECT_EQ(fixedBody->force.z, 0.0f);
    EXPECT_EQ(fixedBody->torque.y, 0.0f);
    for (int i = 0; i < 50; ++i) {
        sim.advance(0.033f);
    }
    EXPECT_EQ(std::memcmp(fixedBody->current, &start, sizeof(BodyState)), 0);
    // The free body proves that the simulation really advanced while the fixed one stood still.
    EXPECT_LT(freeBody->current->position.z, 0.0f);
}

TEST(SimulationReset, RestoresTheStatesBodiesWereAddedWith) {
    auto owned = std::make_unique<ScriptedModel>();
    // The pointer is taken before the move, since the simulation owns the model afterwards.
    ScriptedModel* model = owned.get();
    RecordingSimulation sim(std::move(owned));
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_unique<RigidBody>(
            model, listOf(box({2.0f * i, 0, 1}, {2.0f * i + 1, 1, 2})), i == 1 ? 0.0f : 1.0f);
        // Changed after construction but before addBody: reset must return to the state at adding,
        // not the one at construction.
        b->current->angularMomentum = Vec3{0.1f, 0, 0};
        bodies.push_back(b.get());
        sim.addBody(std::move(b));
    }
    std::vector<BodyState> initial;
    for (RigidBody* b : bodies) {
        initial.push_back(*b->current);
    }
    for (int i = 0; i < 200; ++i) {
        sim.advance(0.033f);
    }
    std::vector<BodyState> tentative;
    for (RigidBody* b : bodies) {
        // The other buffer is recorded too, because reset must rewrite the current state and leave
        // this one as it is.
        tentative.push_back(*b->next);
    }
    const std::size_t transforms = model->transforms.size();

    sim.reset();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(std::memcmp(bodies[i]->current, &initial[i], sizeof(BodyState)), 0) << i;
        EXPECT_EQ(std::memcmp(bodies[i]->next, &tentative[i], sizeof(BodyState)), 0) << i;
    }
    EXPECT_EQ(model->transforms.size(), transforms) << "reset leaves the contact model alone";

    // Earlier steps have drawn as well, so their records are dropped. Advancing by zero then draws
    // each body once, in the order added, at its restored position.
    sim.draws.clear();
    sim.advance(0);
    ASSERT_EQ(sim.draws.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sim.draws[i].position.x, initial[i].position.x);
        EXPECT_EQ(sim.draws[i].position.z, initial[i].position.z);
    }
}

TEST(SimulationOwnership, DeletingTheSimulationFreesEverything) {
    static int released = 0;
    static bool modelGone = false;
    released = 0;
    modelGone = false;
    struct Model : ContactModel {
        // The flag outlives the model, so its destruction can be seen after the simulation is
        // gone.
        ~Model() override { modelGone = true; }
    };
    Geometry::releaseDisplayList = [](unsigned) { ++released; };
    {
        auto sim = std::make_unique<Simulation>(std::make_unique<Model>());
        for (int i = 0; i < 150; ++i) { // past the first block of entries
            auto g = box({0, 0, 0}, {1, 1, 1});
            // Each body has one piece, so 150 bodies must give exactly 150 releases.
            g->displayList = 1;
            sim->addBody(
                std::make_unique<RigidBody>(sim->contactModel.get(), listOf(std::move(g)), 1));
        }
        EXPECT_EQ(sim->bodyCount(), 150);
        EXPECT_EQ(sim->bodyCapacity(), 200);
        // Growing the body table must move the entries without destroying a body.
        EXPECT_EQ(released, 0);
    }
    Geometry::releaseDisplayList = nullptr;
    EXPECT_EQ(released, 150);
    EXPECT_TRUE(modelGone);
}

} // namespace
