// Small scenes run end to end over the collision kit, as the main window would run them.
#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "collision/collision_scene.h"
#include "sim/simulation.h"
#include "sim/swift_contact_model.h"
#include "tests/sim/cube_bodies.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class Scene : public testing::Test {
  protected:
    Scene() {
        auto m = std::make_unique<SwiftContactModel>();
        model = m.get();
        sim = std::make_unique<Simulation>(std::move(m));
        addNumbered(sim.get(), floorBody(model));
    }
    RigidBody* cube(Vec3 centre, float degrees = 0.0f, Vec3 axis = {0, 0, 1}) {
        return addNumbered(sim.get(), cubeBody(model, centre, 1.0f, 1.0f, degrees, axis));
    }
    void run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame)
            sim->advance(kFrame);
    }
    // How nearly one of the body's faces points straight down or up (1: exactly): the
    // largest |z| of its rotated face normals.
    static float flatness(const RigidBody* b) {
        float best = 0.0f;
        for (const auto& piece : *b->pieces) {
            for (const Triangle& t : piece->triangles) {
                Vec3 n;
                mat4TransformPoint(&n, &b->current->rotation, &t.normal);
                best = std::max(best, std::fabs(n.z));
            }
        }
        return best;
    }
    // The box the body's centre keeps to while the scene runs on for `seconds`.
    struct Range {
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        float size() const { return std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}); }
    };
    Range watch(const RigidBody* b, float seconds) {
        Range r;
        for (float t = 0; t < seconds; t += kFrame) {
            sim->advance(kFrame);
            const Vec3& p = b->current->position;
            r.lo = Vec3{std::min(r.lo.x, p.x), std::min(r.lo.y, p.y), std::min(r.lo.z, p.z)};
            r.hi = Vec3{std::max(r.hi.x, p.x), std::max(r.hi.y, p.y), std::max(r.hi.z, p.z)};
        }
        return r;
    }

    SwiftContactModel* model;
    std::unique_ptr<Simulation> sim;
};

// A resting body is never quite still here: each sub-step gravity moves it into the contact
// tolerance again and it is pushed back out, at one point per pair, so it hovers a few
// millimetres over its place and, rocking ever so slightly, creeps about on it.
const float kHover = 0.01f;
const float kCreepPerSecond = 0.03f;
const float kFlatWithinOneDegree = 0.99985f;

TEST_F(Scene, DroppedCubeBouncesAndComesToRestFaceDown) {
    // Tilted so that it lands on an edge and has to tip over onto a face.
    RigidBody* c = cube(Vec3{0, 0, 2.0f}, 25.0f, Vec3{1, 0.4f, 0});
    bool fell = false, bounced = false;
    for (int frame = 0; frame < 120; ++frame) { // four seconds
        sim->advance(kFrame);
        float vz = c->current->velocity.z;
        fell = fell || vz < -3.0f;
        bounced = bounced || (fell && vz > 0.3f);
    }
    EXPECT_TRUE(bounced);
    Range fifth = watch(c, 1.0f);
    EXPECT_LT(fifth.size(), kCreepPerSecond);
    EXPECT_LT(fifth.hi.z - fifth.lo.z, kHover);
    EXPECT_NEAR(fifth.lo.z, 0.5f, kHover);
    EXPECT_GT(flatness(c), kFlatWithinOneDegree);
    EXPECT_EQ(sim->stats.passBoundHits, 0);
    EXPECT_EQ(model->stats.resolveBoundHits, 0);
}

TEST_F(Scene, FiveCubeStackPlacedFaceToFaceStands) {
    RigidBody* cubes[5];
    for (int i = 0; i < 5; ++i)
        cubes[i] = cube(Vec3{0, 0, 0.5f + i});
    run(1.5f); // slow: faces pressed flat on faces take hundreds of passes per sub-step
    for (int i = 0; i < 5; ++i) {
        const Vec3& p = cubes[i]->current->position;
        EXPECT_LT(std::hypot(p.x, p.y), 0.25f) << i; // a quarter of a side off: still stacked
        EXPECT_NEAR(p.z, 0.5f + i, 2 * kHover) << i;
        EXPECT_GT(flatness(cubes[i]), kFlatWithinOneDegree) << i;
    }
    EXPECT_EQ(sim->stats.passBoundHits, 0);
    // The kit saw faces resting on faces, not interpenetration.
    EXPECT_GT(model->scene->stats().touchingPairs, 0);
}

TEST_F(Scene, CubeDroppedOnACubeStaysOnTop) {
    RigidBody* lower = cube(Vec3{0, 0, 0.8f});
    RigidBody* upper = cube(Vec3{0.2f, 0.1f, 2.5f}, 30.0f);
    run(3.0f);
    Range top = watch(upper, 1.0f);
    EXPECT_LT(top.size(), kCreepPerSecond);
    EXPECT_NEAR(top.lo.z, 1.5f, 2 * kHover);
    EXPECT_NEAR(lower->current->position.z, 0.5f, kHover);
    EXPECT_GT(flatness(upper), kFlatWithinOneDegree);
    EXPECT_EQ(sim->stats.passBoundHits, 0);
}

} // namespace
