/*
 * Checks how a rigid body is built from meshes, stepped through time and torn down. Construction
 * tests look at the centre of mass, inertia, faults and what a scripted model was told; the
 * integration tests need no model and pass null. A step is integrate, which prepares the next
 * state, followed by swapStates, which makes it current, so results are read through body.current
 * after the swap. Expected values come from closed formulas for boxes or from quantities that free
 * motion conserves.
 */
#include "sim/rigid_body.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "tests/sim/meshes.h"
#include "tests/sim/scripted_model.h"

namespace {

// The tolerance is absolute and applies to each component separately, so larger coordinates need a
// wider one than the default.
void expectVec(const Vec3& v, float x, float y, float z, float tol = 1e-6f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Compares bit for bit, with no tolerance: even a change from 0 to -0 counts as a difference.
bool sameState(const BodyState& a, const BodyState& b) {
    return std::memcmp(&a, &b, sizeof(BodyState)) == 0;
}

TEST(RigidBodyCreation, MovesPiecesToTheCentreOfMassAndRegisters) {
    ScriptedModel model;
    model.nextId = 7;
    // A unit cube whose centre is (2,3,4), away from the origin, so that a body which failed to
    // shift its pieces would show.
    RigidBody body(&model, listOf(box({1.5f, 2.5f, 3.5f}, {2.5f, 3.5f, 4.5f})), 1);

    EXPECT_FALSE(body.fixed());
    EXPECT_EQ(body.fault, BodyFault::None);
    expectVec(body.centreOfMass, 2, 3, 4, 1e-5f);
    const BodyState& s = *body.current;
    EXPECT_EQ(body.current, &body.stateB);
    EXPECT_EQ(body.next, &body.stateA);
    expectVec(s.position, 2, 3, 4, 1e-5f);
    EXPECT_EQ(s.orientation[0], 1.0f);
    expectVec(s.linearMomentum, 0, 0, 0);
    expectVec(s.velocity, 0, 0, 0);
    for (const Vec3& v : (*body.pieces)[0]->vertices) {
        EXPECT_NEAR(std::fabs(v.x), 0.5f, 1e-5f);
        EXPECT_NEAR(std::fabs(v.y), 0.5f, 1e-5f);
        EXPECT_NEAR(std::fabs(v.z), 0.5f, 1e-5f);
    }
    // Planes follow the moved vertices.
    for (const Triangle& t : (*body.pieces)[0]->triangles) {
        // With an outward normal n, points on a face satisfy n . p + offset = 0. The +x face began
        // at x = 2.5 with offset -2.5; once centred, all six sides lie 0.5 out and share -0.5.
        EXPECT_NEAR(t.offset, -0.5f, 1e-5f);
    }

    ASSERT_EQ(model.registrations.size(), 1u);
    EXPECT_EQ(model.registrations[0].body, &body);
    EXPECT_EQ(model.registrations[0].pieces, body.pieces.get());
    EXPECT_EQ(model.registrations[0].fixed, 0);
    EXPECT_EQ(body.contactId, 7);
    // The transform is compared by address: the model must be pointed at the body's current state,
    // not at the one being prepared.
    ASSERT_EQ(model.transforms.size(), 1u);
    EXPECT_EQ(model.transforms[0].contactId, 7);
    EXPECT_EQ(model.transforms[0].state, body.current);
    EXPECT_EQ(model.transforms[0].rotation, &body.current->rotation);
}

TEST(RigidBodyCreation, InverseInertiaIsTheTrueInverseAtEveryScale) {
    // A cube of side a and mass m has inertia m a^2 / 6 on the diagonal.
    struct Case {
        float side, mass;
    };
    for (const Case c :
         {Case{1, 1}, Case{0.1f, 1}, Case{0.01f, 1}, Case{1, 1000}, Case{10, 0.01f}}) {
        RigidBody body(nullptr, listOf(box({0, 0, 0}, {c.side, c.side, c.side})), c.mass);
        // The cases run from 0.006 (side 1, mass 1000) to 60000 (side 0.01, mass 1), hence the
        // ratio below: one absolute tolerance could not suit both ends. Elements 0, 5 and 10 are
        // the diagonal of the 4x4 matrix.
        const float expected = 6.0f / (c.mass * c.side * c.side);
        for (int i : {0, 5, 10}) {
            EXPECT_NEAR(body.inverseInertia[i] / expected, 1.0f, 1e-3f) << c.side << " " << c.mass;
            EXPECT_NEAR(body.current->inverseInertiaWorld[i] / expected, 1.0f, 1e-3f) << c.side;
        }
    }
    // A thin plate of positive volume as well.
    RigidBody plate(nullptr, listOf(box({0, 0, 0}, {1, 1, 0.001f})), 1);
    Mat4 product;
    // Multiplying the tensor by its inverse needs no formula for the plate, whose volume is only
    // 0.001.
    mat4Multiply(&product, &plate.inertia, &plate.inverseInertia);
    for (int i : {0, 5, 10})
        EXPECT_NEAR(product[i], 1.0f, 1e-3f);
}

TEST(RigidBodyCreation, MassZeroMakesAnImmovableBody) {
    ScriptedModel model;
    RigidBody body(&model, listOf(box({0, 0, 0}, {1, 1, 1})), 0);
    ASSERT_TRUE(body.fixed());
    EXPECT_EQ(body.fault, BodyFault::None);
    EXPECT_EQ(body.inverseMass, 0.0f);
    EXPECT_EQ(model.registrations.at(0).fixed, 1);
    // Stops short of element 15, the homogeneous corner, which stays 1 in the inverse. The zeros
    // elsewhere mean that no torque can produce spin.
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(body.inertia[i], 0.0f) << i;
        EXPECT_EQ(body.inverseInertia[i], 0.0f) << i;
    }
    EXPECT_EQ(body.inverseInertia[15], 1.0f);

    // A copy, not a pointer: ten swaps are an even number, so current ends on the very buffer it
    // started from.
    const BodyState start = *body.current;
    body.force = Vec3{0, 0, -100};
    body.torque = Vec3{5, 0, 0};
    for (int i = 0; i < 10; ++i) {
        body.integrate(0.01f);
        body.swapStates();
    }
    EXPECT_TRUE(sameState(*body.current, start));
}

// Bad input must leave a recorded fault and a finite state, because a NaN would spread to whatever
// the body touches. The table pairs each input with the fault expected; the entries with None mark
// sizes that are extreme but still valid.
TEST(RigidBodyCreation, FaultsInsteadOfNaN) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<GeometryList>()> pieces;
        float mass;
        BodyFault fault;
    };
    const Case cases[] = {
        {"no pieces", [] { return std::make_unique<GeometryList>(); }, 1, BodyFault::NoVolume},
        {"null list", [] { return std::unique_ptr<GeometryList>(); }, 1, BodyFault::NoVolume},
        {"flat", [] { return listOf(flatSquare()); }, 1, BodyFault::NoVolume},
        {"flat and fixed", [] { return listOf(flatSquare()); }, 0, BodyFault::NoVolume},
        {"cancelling pieces",
         [] {
             // The volumes are +1 and -1, so nothing is left to divide by when finding the centre
             // of mass.
             return listOf(box({0, 0, 0}, {1, 1, 1}), box({0, 0, 0}, {1, 1, 1}, true));
         },
         1, BodyFault::NoVolume},
        // Volume 8 - 1 > 0, but the inward cube's distance from the centre of mass takes
        // more from the moments about y and z than the outward one gives.
        {"inward cube far from an outward one",
         [] {
             // The centre of mass is at x = (8 * 0 - 10.5) / 7 = -1.5. About y, at unit density,
             // the outward cube gives about 5.3 + 8 * 1.5^2 = 23, while the inward one takes away
             // about 12^2 = 144, so the moment is negative although the volume is 7.
             return listOf(box({-1, -1, -1}, {1, 1, 1}), box({10, 0, 0}, {11, 1, 1}, true));
         },
         1, BodyFault::NotPositiveInertia},
        {"NaN vertex",
         [] {
             auto g = box({0, 0, 0}, {1, 1, 1});
             // Set after box has computed its planes, so the NaN sits in the vertex alone and the
             // body has to notice it there.
             g->vertices[2].x = NAN;
             return listOf(std::move(g));
         },
         1, BodyFault::NoVolume},
        {"dangling index",
         [] {
             auto g = box({0, 0, 0}, {1, 1, 1});
             // The mesh has only 8 vertices. Mass 0 shows that the indices are checked for
             // immovable bodies too.
             g->triangles[0].indices[0] = 99;
             return listOf(std::move(g));
         },
         0, BodyFault::NoVolume},
        {"NaN mass",
         [] {
             return listOf(box({0, 0, 0}, {1, 1, 1}));
         },
         NAN, BodyFault::NoVolume},
        // Faces this large overflow a float's squared length, the tensor a float's range.
        {"cube 1e12 across",
         [] {
             // The cross product of two edges is 1e24 and its square 1e48, beyond a float's
             // 3.4e38, yet the moment m a^2 / 6 is about 1.7e23 and fits. The cube is therefore
             // valid.
             return listOf(box({0, 0, 0}, {1e12f, 1e12f, 1e12f}));
         },
         1, BodyFault::None},
        {"cube 4e19 across",
         [] {
             return listOf(box({0, 0, 0}, {4e19f, 4e19f, 4e19f}));
         },
         1, BodyFault::Overflow},
        {"millimetre cube",
         [] {
             // The volume is 1e-9 and the moment about 1.7e-13: tiny but sound, so a fixed
             // threshold for "zero" must not reject them.
             return listOf(box({0, 0, 0}, {1e-3f, 1e-3f, 1e-3f}));
         },
         1e-6f, BodyFault::None},
    };
    for (const Case& c : cases) {
        ScriptedModel model;
        RigidBody body(&model, c.pieces(), c.mass);
        EXPECT_EQ(body.fault, c.fault) << c.name;
        const BodyState& s = *body.current;
        EXPECT_TRUE(std::isfinite(s.position.x) && std::isfinite(s.position.y) &&
                    std::isfinite(s.position.z))
            << c.name;
        // Checks the whole matrix, since one bad element would be enough to spoil the angular
        // velocity.
        for (float e : s.inverseInertiaWorld.m) {
            EXPECT_TRUE(std::isfinite(e)) << c.name;
        }
        // Still registered, so that table rows keep matching creation order.
        EXPECT_EQ(model.registrations.size(), 1u) << c.name;
    }
}

TEST(RigidBodyCreation, RefusedRegistrationIsRecorded) {
    ScriptedModel model;
    // A negative id from the model stands for a refusal.
    model.nextId = -1;
    RigidBody body(&model, listOf(box({0, 0, 0}, {1, 1, 1})), 1);
    EXPECT_EQ(body.fault, BodyFault::NotRegistered);
    EXPECT_LT(body.contactId, 0);
    EXPECT_TRUE(model.transforms.empty()) << "a refused body has no transform to set";
}

// Each quantity is advanced from the previous step's value of the one before it: velocity from the
// old momentum, position from the old velocity. A constant force therefore shows in momentum after
// one step, in velocity after two and in position after three.
TEST(RigidBodyIntegration, MomentumLeadsVelocityByAStep) {
    RigidBody body(nullptr, listOf(box({0, 0, 0}, {1, 1, 1})), 2);
    const float dt = 0.1f;
    const Vec3 start = body.current->position;
    body.force = Vec3{4, 0, -2};

    body.integrate(dt);
    body.swapStates();
    expectVec(body.current->linearMomentum, 0.4f, 0, -0.2f);
    expectVec(body.current->velocity, 0, 0, 0);
    expectVec(body.current->position, start.x, start.y, start.z);

    body.integrate(dt);
    body.swapStates();
    // The force was set once and still acts, so integrate does not clear it: 0.4 + 4 * 0.1 = 0.8.
    // The velocity is the former momentum over the mass, 0.4 / 2 = 0.2.
    expectVec(body.current->linearMomentum, 0.8f, 0, -0.4f);
    expectVec(body.current->velocity, 0.2f, 0, -0.1f);
    expectVec(body.current->position, start.x, start.y, start.z);

    body.integrate(dt);
    body.swapStates();
    expectVec(body.current->velocity, 0.4f, 0, -0.2f);
    // Moved by the second step's velocity, not the new one: 0.2 * 0.1 = 0.02 and -0.1 * 0.1 =
    // -0.01.
    expectVec(body.current->position, start.x + 0.02f, start.y, start.z - 0.01f);
}

TEST(RigidBodyIntegration, SpinAboutAPrincipalAxis) {
    // Box 2x4x6 of mass 3: principal moments 13, 10, 5 about x, y, z.
    RigidBody body(nullptr, listOf(box({0, 0, 0}, {2, 4, 6})), 3);
    const float omega = 2.0f; // rad/s about z
    const float dt = 0.01f;
    // Momentum and velocity are both stored in the state, so they are set to agree: L = 5 * 2 = 10
    // about z.
    body.current->angularMomentum = Vec3{0, 0, 5 * omega};
    body.current->angularVelocity = Vec3{0, 0, omega};

    const int steps = 150;
    for (int i = 0; i < steps; ++i) {
        body.integrate(dt);
        body.swapStates();
        const float* q = body.current->orientation;
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-6f);
    }
    // Each step turns by exactly omega dt.
    const double angle = steps * static_cast<double>(omega * dt);
    const BodyState& s = *body.current;
    EXPECT_NEAR(s.orientation[0], std::cos(angle / 2), 1e-5);
    EXPECT_NEAR(s.orientation[3], std::sin(angle / 2), 1e-5);
    // A positive sine in element 1 fixes the layout as column by column; stored by rows it would
    // be -sin.
    EXPECT_NEAR(s.rotation[1], std::sin(angle), 1e-5);
    expectVec(s.angularVelocity, 0, 0, omega, 1e-5f);
    // World inverse inertia R I^-1 R^T of the turned box.
    const double c = std::cos(angle), sn = std::sin(angle);
    EXPECT_NEAR(s.inverseInertiaWorld[0], c * c / 13 + sn * sn / 10, 1e-6);
    EXPECT_NEAR(s.inverseInertiaWorld[5], sn * sn / 13 + c * c / 10, 1e-6);
    // This term vanishes for an unturned box, so it shows that the tensor really was rotated. The
    // z entry below keeps 1/5, as the turn is about z.
    EXPECT_NEAR(s.inverseInertiaWorld[1], c * sn * (1.0 / 13 - 1.0 / 10), 1e-6);
    EXPECT_NEAR(s.inverseInertiaWorld[10], 1.0 / 5, 1e-6);
    Mat4 product;
    mat4Multiply(&product, &s.rotation, &s.rotationTranspose);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(product[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;
    }
}

// Torque-free spin close to the intermediate axis: the body flips over and over (the tennis
// racket), and with no torque both |L| and the kinetic energy 1/2 omega . L are constants of
// the motion. A first-order orientation step gains energy here step after step.
TEST(RigidBodyIntegration, FreeTumblingKeepsItsEnergy) {
    // Box 2x4x6 of mass 3: principal moments 13, 10, 5 about its own x, y, z; y is the
    // intermediate axis. Turned about z, its tensor in file coordinates is not diagonal.
    for (const float degrees : {0.0f, 30.0f}) {
        for (const float dt : {0.001f, 0.01f, 0.033f}) {
            RigidBody body(nullptr, listOf(turnedAboutZ(box({0, 0, 0}, {2, 4, 6}), degrees)), 3);
            const float a = degrees * 3.14159265f / 180;
            // The box's own axes in file coordinates. The body starts unrotated, so these are also
            // its axes in world space at the start, and stay fixed in the body's frame afterwards.
            const Vec3 ownX{std::cos(a), std::sin(a), 0}, ownY{-std::sin(a), std::cos(a), 0};
            BodyState& s0 = *body.current;
            // Each momentum is a principal moment times a spin: 0.1 rad/s about x and 3 about y.
            // The small x and z parts are the disturbance that makes the spin about y tip over.
            for (const auto& [axis, l] : {std::pair{ownX, 13 * 0.1f}, std::pair{ownY, 10 * 3.0f}}) {
                s0.angularMomentum.x += axis.x * l;
                s0.angularMomentum.y += axis.y * l;
            }
            s0.angularMomentum.z = 5 * 0.1f; // kg m^2/s
            // The velocity must follow from the momentum before the first step, or the starting
            // energy would be wrong. Here it is 0.5 * (0.13 + 90 + 0.05) = 45.09 J.
            mat4TransformPoint(&s0.angularVelocity, &s0.inverseInertiaWorld, &s0.angularMomentum);
            const double energy0 = 0.5 * vec3Dot(&s0.angularVelocity, &s0.angularMomentum);
            const double momentum0 = std::sqrt(vec3Dot(&s0.angularMomentum, &s0.angularMomentum));

            double lowest = energy0, highest = energy0;
            int flips = 0;
            float lastSign = 1;
            // Ten seconds whatever the step: about 10000, 1000 and 303 steps.
            const int steps = static_cast<int>(10.0f / dt);
            for (int i = 0; i < steps; ++i) {
                body.integrate(dt);
                body.swapStates();
                const BodyState& s = *body.current;
                const double energy = 0.5 * vec3Dot(&s.angularVelocity, &s.angularMomentum);
                lowest = std::min(lowest, energy);
                highest = std::max(highest, energy);
                const double momentum = std::sqrt(vec3Dot(&s.angularMomentum, &s.angularMomentum));
                // An assertion that stops the test, so that one drift does not repeat its message
                // for thousands of steps.
                ASSERT_NEAR(momentum / momentum0, 1.0, 1e-3) << dt << " step " << i;
                // Spin about the box's own y axis, the one that flips over.
                Vec3 bodySpin;
                mat4TransformPoint(&bodySpin, &s.rotationTranspose, &s.angularVelocity);
                // A negative product means the spin has changed sign since the last flip counted.
                // lastSign starts at 1 because the spin about y starts at +3.
                if (vec3Dot(&bodySpin, &ownY) * lastSign < 0) {
                    ++flips;
                    lastSign = -lastSign;
                }
            }
            EXPECT_GT(lowest / energy0, 0.99) << degrees << " " << dt;
            EXPECT_LT(highest / energy0, 1.01) << degrees << " " << dt;
            // Without flips the energy bounds would prove little, since steady spin is easy to
            // conserve.
            EXPECT_GE(flips, 2) << degrees << " " << dt;
        }
    }
}

TEST(RigidBodyIntegration, NonFiniteResultIsRecorded) {
    RigidBody body(nullptr, listOf(box({0, 0, 0}, {1, 1, 1})), 1);
    body.force = Vec3{INFINITY, 0, 0};
    // One step is enough, and the fault is read before any swap, so integrate itself must detect
    // it.
    body.integrate(0.01f);
    EXPECT_EQ(body.fault, BodyFault::NonFiniteState);
}

// Swapping exchanges the two pointers and leaves the states where they are, so an address taken
// before a swap still names the same buffer.
TEST(RigidBodyStates, SwapTwiceRestoresBothPointers) {
    RigidBody body(nullptr, listOf(box({0, 0, 0}, {1, 1, 1})), 1);
    BodyState* next = body.next;
    BodyState* current = body.current;
    body.swapStates();
    EXPECT_EQ(body.next, current);
    EXPECT_EQ(body.current, next);
    body.swapStates();
    EXPECT_EQ(body.next, next);
    EXPECT_EQ(body.current, current);
}

TEST(RigidBodyStates, BodyOwnsItsPieces) {
    // Static, so that the lambda below can count without capturing anything. It is zeroed
    // separately because a static keeps its value if the test runs again in the same process.
    static int released = 0;
    released = 0;
    Geometry::releaseDisplayList = [](unsigned) { ++released; };
    {
        // The inner scope ends the body's life before the count is read. Both meshes have been
        // moved into it by then, so a total of 2 means each was released exactly once.
        auto a = box({0, 0, 0}, {1, 1, 1});
        auto b = box({2, 0, 0}, {3, 1, 1});
        a->displayList = 1;
        b->displayList = 2;
        RigidBody body(nullptr, listOf(std::move(a), std::move(b)), 1);
    }
    // The hook is shared by all geometry, so it is cleared before later tests destroy meshes of
    // their own.
    Geometry::releaseDisplayList = nullptr;
    EXPECT_EQ(released, 2);
}

} // namespace
