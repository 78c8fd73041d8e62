// The pointer's pull on a held body.
#include "sim/grab_spring.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/contact_model.h"
#include "tests/sim/cube_bodies.h"

namespace {

// A 2 kg cube at rest on the origin, unturned, so local points and world points coincide. The
// model is declared first because the body is given a pointer to it.
class Grab : public testing::Test {
  protected:
    ContactModel model;
    std::unique_ptr<RigidBody> body = cubeBody(&model, Vec3{0, 0, 0}, 2.0f);
};

TEST_F(Grab, PullsTheHeldPointTowardsTheTargetAndDampsItsVelocity) {
    struct Case {
        const char* what;
        Vec3 localPoint, target, velocity, angularVelocity;
        Vec3 force;
    };
    // Stiffness m w^2 with damping 2 m w is critical damping, so the held point settles without
    // swinging, whatever the mass.
    const float k = 2.0f * GrabFrequency * GrabFrequency; // N/m for 2 kg
    const float c = 2.0f * 2.0f * GrabFrequency;          // N s/m
    const Case cases[] = {
        {"at rest, target above", {0, 0, 0}, {0, 0, 0.5f}, {}, {}, {0, 0, 0.5f * k}},
        {"at the target, moving", {0, 0, 0}, {0, 0, 0}, {0.1f, 0, 0}, {}, {-0.1f * c, 0, 0}},
        {"a corner of a spinning body",
         {0.5f, 0, 0},
         {0.5f, 0, 0},
         {},
         {0, 0, 0.2f},
         {0, -0.1f * c, 0}},
    };
    // In the spinning case the held point moves at omega x r = (0, 0, 0.2) x (0.5, 0, 0) = (0,
    // 0.1, 0), so only damping acts, along -y.
    for (const Case& t : cases) {
        setMotion(body.get(), t.velocity, t.angularVelocity);
        const Vec3 f = grabForce({body.get(), t.localPoint, t.target});
        EXPECT_NEAR(f.x, t.force.x, 1e-4f) << t.what;
        EXPECT_NEAR(f.y, t.force.y, 1e-4f) << t.what;
        EXPECT_NEAR(f.z, t.force.z, 1e-4f) << t.what;
    }
}

TEST_F(Grab, AFarTargetPullsWithTheCappedForceOnly) {
    const Vec3 f = grabForce({body.get(), {}, {1000, 0, 0}});
    // The cap is an acceleration, so the largest force is that times the 2 kg mass.
    EXPECT_NEAR(f.x, 2.0f * GrabMaxAcceleration, 1e-3f);
    const Vec3 none = grabForce({body.get(), {}, {NAN, 0, 0}});
    EXPECT_EQ(none.x, 0.0f) << "a target that is not a number pulls nothing";
}

TEST_F(Grab, AnOffCentrePullAddsTheTorqueAboutTheCentreOfMass) {
    // A force already present shows whether applyGrab adds to it or overwrites it.
    body->force = Vec3{0, 0, -19.6f};
    body->torque = Vec3{};
    applyGrab({body.get(), {0.5f, 0, 0}, {0.5f, 0, 0.1f}}); // pull the +x corner up
    const float up = 0.1f * 2.0f * GrabFrequency * GrabFrequency;
    EXPECT_NEAR(body->force.z, -19.6f + up, 1e-3f) << "added to the pass's forces";
    EXPECT_NEAR(body->torque.y, -0.5f * up, 1e-3f) << "r x F = (0.5, 0, 0) x (0, 0, F)";

    auto fixed = cubeBody(&model, Vec3{3, 0, 0}, 0.0f);
    fixed->force = Vec3{};
    applyGrab({fixed.get(), {}, {3, 0, 5}});
    EXPECT_EQ(fixed->force.z, 0.0f) << "a fixed body cannot be pulled";
}

} // namespace
