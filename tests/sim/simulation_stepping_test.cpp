#include "sim/simulation.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sim/meshes.h"
#include "tests/sim/recording_simulation.h"
#include "tests/sim/scripted_model.h"

namespace {

// A world without forces holding one unit cube that slides along x at 1 m/s, so that each
// pass's length can be read off its tentative displacement.
struct SlidingCube {
    SlidingCube() {
        auto owned = std::make_unique<ScriptedModel>();
        model = owned.get();
        sim = std::make_unique<RecordingSimulation>(std::move(owned));
        sim->gravity = Vec3{};
        sim->linearDamping = 0;
        sim->angularDamping = 0;
        auto b = std::make_unique<RigidBody>(
            model, listOf(box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f})), 1.0f);
        body = b.get();
        body->current->linearMomentum = Vec3{1, 0, 0};
        body->current->velocity = Vec3{1, 0, 0};
        sim->addBody(std::move(b));
        model->transforms.clear();
    }
    // Length of every pass so far, s.
    std::vector<float> passLengths() const {
        std::vector<float> lengths;
        float accepted = 0;
        for (std::size_t i = 0; i < model->transforms.size(); ++i) {
            lengths.push_back(model->transforms[i].position.x - accepted);
            // Detection i answered the pass of transform i.
            const int r = i < model->script.size() ? model->script[i] : model->fallback;
            if (r == DetectAccept) {
                accepted = model->transforms[i].position.x;
            }
        }
        return lengths;
    }
    ScriptedModel* model;
    std::unique_ptr<RecordingSimulation> sim;
    RigidBody* body;
};

void expectLengths(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-6f) << "pass " << i;
    }
}

TEST(SimulationAdvance, CutsTheIntervalIntoSubSteps) {
    struct Case {
        float maxStep;
        float interval;
        std::vector<float> lengths;
    };
    const Case cases[] = {
        {0.01f, 0.033f, {0.01f, 0.01f, 0.01f, 0.003f}},
        {0.01f, 0.01f, {0.01f}},
        {0.01f, 0.0f, {}},
        {0.01f, -0.5f, {}},
        {0.01f, INFINITY, {}},
        {0.01f, NAN, {}},
        // No usable step length: the interval is done in one piece rather than never.
        {0.0f, 0.033f, {0.033f}},
        {-0.01f, 0.033f, {0.033f}},
        {NAN, 0.02f, {0.02f}},
        {INFINITY, 0.02f, {0.02f}},
        // Too small to shorten the interval at all in single precision.
        {1e-12f, 0.5f, {0.5f}},
    };
    for (const Case& c : cases) {
        SlidingCube w;
        w.sim->maxStep = c.maxStep;
        w.sim->advance(c.interval);
        SCOPED_TRACE(testing::Message() << "maxStep " << c.maxStep << " interval " << c.interval);
        expectLengths(w.passLengths(), c.lengths);
        EXPECT_EQ(w.sim->stats.subSteps, static_cast<long long>(c.lengths.size()));
        EXPECT_EQ(w.sim->draws.size(), 1u) << "every advance draws";
    }
}

TEST(SimulationAdvance, DrawsEveryPieceOfEveryBodyInOrder) {
    RecordingSimulation sim;
    auto a = std::make_unique<RigidBody>(
        sim.contactModel.get(), listOf(box({0, 0, 0}, {1, 1, 1}), box({2, 0, 0}, {3, 1, 1})), 1);
    auto b = std::make_unique<RigidBody>(sim.contactModel.get(), listOf(tetrahedron()), 0);
    RigidBody* first = a.get();
    RigidBody* second = b.get();
    sim.addBody(std::move(a));
    sim.addBody(std::move(b));
    sim.advance(0.02f);
    ASSERT_EQ(sim.draws.size(), 3u);
    const RigidBody* owners[3] = {first, first, second};
    const Geometry* pieces[3] = {(*first->pieces)[0], (*first->pieces)[1], (*second->pieces)[0]};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sim.draws[i].piece, pieces[i]);
        EXPECT_EQ(sim.draws[i].state, owners[i]->current);
        EXPECT_EQ(sim.draws[i].rotation, &owners[i]->current->rotation);
    }
}

TEST(SimulationSubStep, AnswersOfTheContactModel) {
    struct Case {
        const char* name;
        std::vector<int> script;
        std::vector<float> lengths;
        long long halvings;
    };
    const Case cases[] = {
        {"accepted at once", {0}, {0.01f}, 0},
        {"impulses repeat the pass", {1, 1, 0}, {0.01f, 0.01f, 0.01f}, 0},
        {"halved once", {2, 0, 0}, {0.01f, 0.005f, 0.005f}, 1},
        // After an accepted h/4 the rest of h is tried in one piece and halved again.
        {"halved again for the rest",
         {2, 2, 0, 2, 0, 0},
         {0.01f, 0.005f, 0.0025f, 0.0075f, 0.00375f, 0.00375f},
         3},
        {"impulses after a halving", {2, 1, 0, 0}, {0.01f, 0.005f, 0.005f, 0.005f}, 1},
    };
    for (const Case& c : cases) {
        SlidingCube w;
        w.model->script = c.script;
        w.model->fallback = -99; // a further pass would be a fault; make it visible
        w.sim->advance(0.01f);
        SCOPED_TRACE(c.name);
        expectLengths(w.passLengths(), c.lengths);
        EXPECT_EQ(w.sim->stats.passes, static_cast<long long>(c.lengths.size()));
        EXPECT_EQ(w.sim->stats.halvings, c.halvings);
        EXPECT_EQ(w.sim->stats.passBoundHits, 0);
        EXPECT_NEAR(w.body->current->position.x, 0.01f, 1e-6f) << "the whole sub-step is done";
    }
}

TEST(SimulationSubStep, EndlessAnswersAreCutOff) {
    struct Case {
        const char* name;
        std::vector<int> script;
        int fallback;
        long long passes; // -1: fewer than the bound, not exactly known
        float acceptedTo; // position reached by the cube, m
    };
    const Case cases[] = {
        // The last pass saw no interpenetration: its tentative state is taken.
        {"contacts forever", {}, DetectResolved, Simulation::PassLimit, 0.01f},
        {"interpenetration on the last pass", std::vector<int>(1999, DetectResolved),
         DetectIntersect, Simulation::PassLimit, 0.0f},
        // Halving runs out of resolution long before the bound.
        {"interpenetration forever", {}, DetectIntersect, -1, 0.0f},
        {"interpenetration after half",
         {DetectIntersect, DetectAccept},
         DetectIntersect,
         -1,
         0.005f},
    };
    for (const Case& c : cases) {
        SlidingCube w;
        w.model->script = c.script;
        w.model->fallback = c.fallback;
        w.sim->advance(0.01f);
        SCOPED_TRACE(c.name);
        if (c.passes >= 0) {
            EXPECT_EQ(w.sim->stats.passes, c.passes);
        } else {
            EXPECT_LT(w.sim->stats.passes, Simulation::PassLimit);
        }
        EXPECT_EQ(w.sim->stats.passBoundHits, 1);
        EXPECT_EQ(w.sim->stats.subSteps, 1);
        EXPECT_NEAR(w.body->current->position.x, c.acceptedTo, 1e-6f);
    }
}

TEST(SimulationSubStep, BoundAppliesToEachSubStep) {
    SlidingCube w;
    w.model->fallback = DetectResolved;
    w.sim->advance(0.025f);
    EXPECT_EQ(w.sim->stats.subSteps, 3);
    EXPECT_EQ(w.sim->stats.passes, 3 * Simulation::PassLimit);
    EXPECT_EQ(w.sim->stats.passBoundHits, 3);
}
} // namespace
