// Small scenes run end to end over the collision kit, as the main window would run them.
#include <cmath>

#include <gtest/gtest.h>

#include "collision/collision_scene.h"
#include "tests/sim/contact_scene.h"

namespace {

struct Scene : testing::Test, ContactScene {};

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
    EXPECT_LT(fifth.path, kRestPath);
    EXPECT_LT(fifth.height(), kRestHeight);
    EXPECT_NEAR(fifth.lo.z, 0.5f, kRestGap);
    EXPECT_GT(flatness(c), kFlatWithinOneDegree);
    EXPECT_EQ(sim->stats.passBoundHits, 0);
    EXPECT_EQ(model->stats.resolveBoundHits, 0);
}

TEST_F(Scene, FiveCubeStackPlacedFaceToFaceStands) {
    RigidBody* cubes[5];
    for (int i = 0; i < 5; ++i)
        cubes[i] = cube(Vec3{0, 0, 0.5f + i});
    run(1.5f);
    for (int i = 0; i < 5; ++i) {
        const Vec3& p = cubes[i]->current->position;
        EXPECT_LT(std::hypot(p.x, p.y), 0.25f) << i; // a quarter of a side off: still stacked
        EXPECT_NEAR(p.z, 0.5f + i, (i + 1) * kRestGap) << i;
        EXPECT_GT(flatness(cubes[i]), kFlatWithinOneDegree) << i;
    }
    EXPECT_EQ(sim->stats.passBoundHits, 0);
    // The kit saw faces resting on faces, not interpenetration.
    EXPECT_GT(model->kit().stats().touchingPairs, 0);
}

TEST_F(Scene, CubeDroppedOnACubeStaysOnTop) {
    RigidBody* lower = cube(Vec3{0, 0, 0.8f});
    RigidBody* upper = cube(Vec3{0.2f, 0.1f, 2.5f}, 30.0f);
    run(3.0f);
    Range top = watch(upper, 1.0f);
    EXPECT_LT(top.path, kRestPath);
    EXPECT_LT(top.height(), kRestHeight);
    EXPECT_NEAR(top.lo.z, 1.5f, 2 * kRestGap);
    EXPECT_NEAR(lower->current->position.z, 0.5f, kRestGap);
    EXPECT_GT(flatness(upper), kFlatWithinOneDegree);
    EXPECT_EQ(sim->stats.passBoundHits, 0);
}

} // namespace
