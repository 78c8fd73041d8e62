#include "sim/swift_contact_model.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collision/collision_scene.h"
#include "sim/simulation.h"
#include "tests/sim/cube_bodies.h"
#include "tests/sim/meshes.h"

namespace {

// A simulation over the kit's contact model, with the floor as body 0.
class Detection : public testing::Test {
  protected:
    Detection() {
        auto m = std::make_unique<SwiftContactModel>();
        model = m.get();
        sim = std::make_unique<Simulation>(std::move(m));
    }
    RigidBody* add(std::unique_ptr<RigidBody> body) {
        return addNumbered(sim.get(), std::move(body));
    }
    RigidBody* cube(Vec3 centre, float mass = 1.0f) { return add(cubeBody(model, centre, mass)); }
    int kitPairs() {
        int pairs = -1;
        model->kit().Query_Contact_Determination(model->tolerance, &pairs, nullptr, nullptr,
                                                 nullptr, nullptr);
        return pairs;
    }

    SwiftContactModel* model;
    std::unique_ptr<Simulation> sim;
};

TEST_F(Detection, RegistersBodiesUnderTheKitsIdentifiers) {
    RigidBody* floor = add(floorBody(model));
    RigidBody* a = cube(Vec3{0, 0, 3});
    auto twoPieces = std::make_unique<RigidBody>(
        model, listOf(box(Vec3{4, 0, 0}, Vec3{5, 1, 1}), box(Vec3{6, 0, 0}, Vec3{7, 1, 1})), 1.0f);
    RigidBody* b = add(std::move(twoPieces));
    EXPECT_EQ(floor->contactId, 0);
    EXPECT_EQ(a->contactId, 1);
    EXPECT_EQ(b->contactId, 2);
    EXPECT_EQ(model->bodyOfKitId(2), b);
    EXPECT_EQ(model->bodyOfKitId(3), nullptr);
    EXPECT_EQ(model->bodyOfKitId(-1), nullptr);
    EXPECT_EQ(model->kit().objectCount(), 3);
}

TEST_F(Detection, RefusedMeshesLeaveTheBodyUnregisteredButNumbered) {
    auto empty = std::make_unique<Geometry>();
    empty->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    testing::internal::CaptureStderr();
    RigidBody* flat = add(std::make_unique<RigidBody>(model, listOf(std::move(empty)), 1.0f));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error (Add_Object obj 0)"), std::string::npos) << err;
    EXPECT_LT(flat->contactId, 0);
    EXPECT_NE(flat->fault, BodyFault::None);

    auto bad = std::make_unique<Geometry>(); // corners without faces: nothing to collide
    bad->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    testing::internal::CaptureStderr();
    RigidBody* pieced = add(std::make_unique<RigidBody>(
        model, listOf(box(Vec3{2, 0, 0}, Vec3{3, 1, 1}), std::move(bad)), 1.0f));
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error (Add_Pieced_Object obj 0): piece 1"), std::string::npos) << err;
    EXPECT_EQ(pieced->fault, BodyFault::NotRegistered);

    // The tables still give every body its row; the next body gets the kit's first id.
    EXPECT_EQ(model->tableSize(), 2);
    EXPECT_EQ(cube(Vec3{0, 0, 3})->contactId, 0);
    sim->advance(0.05f); // unregistered bodies fall through everything without trouble
}

TEST_F(Detection, BodyIndexGrowsPastAHundred) {
    for (int i = 0; i < 101; ++i)
        cube(Vec3{2.0f * i, 0, 5});
    ASSERT_NE(model->bodyOfKitId(100), nullptr);
    EXPECT_EQ(model->bodyOfKitId(100)->contactId, 100);
    EXPECT_EQ(model->bodyOfKitId(101), nullptr);
    EXPECT_EQ(model->bodyOfKitId(200), nullptr);
}

TEST_F(Detection, RestingWithinToleranceIsListedButAccepted) {
    add(floorBody(model));
    cube(Vec3{0, 0, 0.5005f});
    EXPECT_EQ(model->detectContacts(), DetectAccept);
    EXPECT_EQ(model->contactCount(), 1);
    EXPECT_EQ(kitPairs(), 1);
}

TEST_F(Detection, ApproachingPairIsResolvedOnTheAcceptedState) {
    add(floorBody(model));
    RigidBody* c = cube(Vec3{0, 0, 0.5005f});
    setMotion(c, Vec3{0, 0, -1});
    EXPECT_EQ(model->detectContacts(), DetectResolved);
    ASSERT_EQ(model->contactCount(), 1);
    const Contact& contact = model->contacts[0];
    // Reported in id order: the floor first, the normal from the cube towards it.
    EXPECT_EQ(contact.body0->contactId, 0);
    EXPECT_NEAR(contact.normal.z, -1.0f, 1e-6f);
    EXPECT_NEAR(contact.point1.z, -0.5f, 1e-6f);
    EXPECT_NEAR(c->current->velocity.z, 0.5f, 1e-4f); // default restitution 0.5
}

TEST_F(Detection, FixedBodiesInContactGiveNothing) {
    add(floorBody(model));
    cube(Vec3{0, 0, 0.2f}, 0.0f); // sunk into the floor, both fixed
    EXPECT_EQ(model->detectContacts(), DetectAccept);
    EXPECT_EQ(kitPairs(), 0);
}

TEST_F(Detection, CubePlacedExactlyOnTheFloorTouchesAndTheSceneRuns) {
    add(floorBody(model));
    RigidBody* c = cube(Vec3{0.3f, 0.2f, 0.5f});
    EXPECT_EQ(model->detectContacts(), DetectAccept); // touching, not interpenetrating
    sim->advance(1.0f);
    EXPECT_EQ(sim->stats.passBoundHits, 0);
    EXPECT_LT(sim->stats.halvings, sim->stats.subSteps);
    // It hovers a few millimetres over its place, pushed evenly from below: it neither drifts
    // nor turns.
    EXPECT_NEAR(c->current->position.z, 0.5f, 0.01f);
    EXPECT_NEAR(c->current->position.x, 0.3f, 1e-5f);
    EXPECT_EQ(c->current->orientation[0], 1.0f);
}

TEST_F(Detection, FastFallIntoTheFloorIsHalvedUntilAbove) {
    add(floorBody(model));
    RigidBody* c = cube(Vec3{0, 0, 0.6f});
    setMotion(c, Vec3{0, 0, -40}); // 0.4 m per 0.01 s step: deep into the floor
    sim->advance(0.01f);
    EXPECT_GT(sim->stats.halvings, 0);
    EXPECT_GE(c->current->position.z - 0.5f, -1e-6f); // never accepted inside the floor
    EXPECT_GT(c->current->velocity.z, 0.0f);          // and it bounced
    EXPECT_EQ(sim->stats.passBoundHits, 0);
}

TEST_F(Detection, OverlapTheAcceptedStatesHadIsPartedNotHalved) {
    // Sunk 0.2 m into the floor from the start: halving cannot get out of that, the contact
    // does, at the bounded parting speed.
    add(floorBody(model));
    RigidBody* c = cube(Vec3{0, 0, 0.3f});
    sim->advance(0.01f);
    EXPECT_EQ(sim->stats.passBoundHits, 0);
    EXPECT_EQ(sim->stats.halvings, 0);
    EXPECT_GT(c->current->position.z, 0.3f);
    EXPECT_LE(c->current->velocity.z, ContactScales{}.maxPartingSpeed() + 1e-4f);
    // Out of the floor after a few seconds, and a landing on it from above halves again.
    for (int i = 0; i < 300 && c->current->position.z < 0.5f; ++i)
        sim->advance(0.01f);
    EXPECT_GE(c->current->position.z, 0.5f);
    EXPECT_TRUE(model->overlaps.accepted.empty());
    setMotion(c, Vec3{0, 0, -40});
    const long long halvings = sim->stats.halvings;
    sim->advance(0.01f);
    EXPECT_GT(sim->stats.halvings, halvings);
    EXPECT_GE(c->current->position.z - 0.5f, -1e-6f);
    // A reset puts the cube back into the floor: that overlap is the accepted states' again.
    sim->reset();
    const long long bound = sim->stats.passBoundHits;
    sim->advance(0.01f);
    EXPECT_EQ(sim->stats.passBoundHits, bound);
    EXPECT_GT(c->current->position.z, 0.3f);
}

TEST_F(Detection, EveryPairWithinTheToleranceIsResolvedInOneDetection) {
    // More than the hundred records the list once held: none is left for a later pass.
    add(floorBody(model));
    const int n = 130;
    for (int i = 0; i < n; ++i) {
        RigidBody* c = cube(Vec3{-9.0f + 1.5f * (i % 12), -9.0f + 1.5f * (i / 12), 0.5005f});
        setMotion(c, Vec3{0, 0, -1});
    }
    EXPECT_EQ(model->detectContacts(), DetectResolved);
    EXPECT_EQ(model->contactCount(), n);
    int stillFalling = 0;
    for (const BodyEntry& e : sim->entries)
        stillFalling += e.body->current->velocity.z < 0.0f;
    EXPECT_EQ(stillFalling, 0);
    EXPECT_EQ(model->detectContacts(), DetectAccept);
}

TEST_F(Detection, ContactsThatWereNotApproachingJoinTheResolution) {
    // A cube resting on a cube on the floor: only the lower pair approaches when detected,
    // but stopping the lower cube makes the upper one approach it; one detection settles both.
    add(floorBody(model));
    RigidBody* lower = cube(Vec3{0, 0, 0.5005f});
    RigidBody* upper = cube(Vec3{0, 0, 1.501f});
    setMotion(lower, Vec3{0, 0, -1});
    setMotion(upper, Vec3{0, 0, -1});
    model->materials.restitution(0, 1) = model->materials.restitution(1, 2) = 0.0f;
    EXPECT_EQ(model->detectContacts(), DetectResolved);
    EXPECT_EQ(model->contactCount(), 2);
    EXPECT_GE(lower->current->velocity.z, -1e-5f);
    EXPECT_GE(upper->current->velocity.z - lower->current->velocity.z, -1e-5f);
    EXPECT_EQ(model->detectContacts(), DetectAccept);
}

TEST_F(Detection, PairOrderPicksTheTableEntry) {
    add(floorBody(model));
    RigidBody* c = cube(Vec3{0, 0, 0.5005f});
    model->materials.restitution(0, 1) = 0.0f; // [floor][cube]: the reported order
    model->materials.restitution(1, 0) = 1.0f;
    setMotion(c, Vec3{0, 0, -1});
    EXPECT_EQ(model->detectContacts(), DetectResolved);
    EXPECT_NEAR(c->current->velocity.z, 0.0f, 1e-4f);
}

} // namespace
