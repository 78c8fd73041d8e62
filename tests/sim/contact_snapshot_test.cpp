// What a viewer reads of the contacts: world points and normals of the latest detections.
#include "sim/contact_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "sim/swift_contact_model.h"
#include "tests/sim/cube_bodies.h"

namespace {

TEST(ContactSnapshot, ShowsTheRestingContactsFromTheFloorIntoTheCubeAndNothingOnceApart) {
    auto owned = std::make_unique<SwiftContactModel>();
    SwiftContactModel* model = owned.get();
    Simulation sim(std::move(owned));
    addNumbered(&sim, floorBody(model));
    RigidBody* cube = addNumbered(&sim, cubeBody(model, Vec3{0, 0, 0.5f + 0.0005f}, 1.0f));
    for (int i = 0; i < 300; ++i) { // three seconds: bounced and come to rest
        sim.advance(0.01f);
    }
    const std::vector<ContactMark> resting = contactSnapshot(*model);
    ASSERT_FALSE(resting.empty());
    float held = 0.0f;
    for (const ContactMark& m : resting) {
        EXPECT_NEAR(m.normal.z, 1.0f, 1e-3f) << "up from the floor into the cube it holds";
        EXPECT_NEAR(m.point.z, 0.0f, 2e-3f) << "on the floor's top, in world coordinates";
        EXPECT_LE(std::fabs(m.point.x), 0.5f + 1e-3f);
        EXPECT_GE(m.impulse, 0.0f);
        held += m.impulse;
    }
    // The floor takes up a step of gravity at least once a frame: 1 kg x 9.8 m/s^2 x 10 ms at
    // most per sub-step.
    EXPECT_GT(held, 0.0f);
    EXPECT_LT(held, 2 * 9.8f * 0.01f);

    // Lifted far above the floor: once the last pairs have aged, nothing is shown.
    cube->current->position.z = 5.0f;
    model->setBodyTransform(cube->contactId, &cube->current->rotation, cube->current);
    for (long long i = 0; i <= ContactMarkDetections; ++i) {
        model->detectContacts();
    }
    EXPECT_TRUE(contactSnapshot(*model).empty());
}

} // namespace
