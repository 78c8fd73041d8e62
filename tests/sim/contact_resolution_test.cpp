#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "sim/contact_model.h"
#include "sim/rigid_body.h"
#include "tests/sim/cube_bodies.h"

namespace {

// A unit cube of mass 1 (inverse inertia 6) on the fixed floor, with a contact from the cube
// (body0) to the floor (body1): normal +z, at `point` in cube coordinates, which is also the
// floor point directly below.
class CubeOnFloor : public testing::Test {
  protected:
    void SetUp() override {
        floor = floorBody(&model);
        floor->sceneIndex = 0;
        cube = cubeBody(&model, Vec3{0, 0, 0.5f}, 1.0f);
        cube->sceneIndex = 1;
    }
    Contact contactAt(Vec3 point) {
        Contact c;
        c.body0 = cube.get();
        c.body1 = floor.get();
        c.normal = Vec3{0, 0, 1};
        c.point0 = point;
        c.point1 = Vec3{point.x, point.y, 0.5f}; // the floor's top in floor coordinates
        return c;
    }
    void setPair(float mu, float e) {
        model.materials.friction(1, 0) = mu;
        model.materials.restitution(1, 0) = e;
    }
    // Change of the cube's momentum made by resolving c with the cube moving at v.
    Vec3 resolveMoving(Contact* c, Vec3 v) {
        setMotion(cube.get(), v);
        model.evaluateContact(c);
        Vec3 before = cube->current->linearMomentum, change;
        model.resolveContact(c);
        vec3Sub(&change, &cube->current->linearMomentum, &before);
        return change;
    }

    ContactModel model;
    std::unique_ptr<RigidBody> floor, cube;
};

const Vec3 kBelowCentre{0, 0, -0.5f};
const Vec3 kCorner{0.5f, 0.5f, -0.5f};

TEST_F(CubeOnFloor, EvaluationGivesPointVelocitiesAndApproach) {
    Contact c = contactAt(kCorner);
    setMotion(cube.get(), Vec3{1, 0, -2}, Vec3{0, 0, 3});
    model.evaluateContact(&c);
    // v + omega x r = (1, 0, -2) + (0, 0, 3) x (0.5, 0.5, -0.5) = (-0.5, 1.5, -2).
    EXPECT_NEAR(c.pointVelocity0.x, -0.5f, 1e-5f);
    EXPECT_NEAR(c.pointVelocity0.y, 1.5f, 1e-5f);
    EXPECT_NEAR(c.pointVelocity0.z, -2.0f, 1e-5f);
    EXPECT_EQ(c.pointVelocity1.z, 0.0f);
    EXPECT_NEAR(c.normalVelocity, -2.0f, 1e-5f);
}

TEST_F(CubeOnFloor, FrictionlessHeadOnBounceKeepsHalfTheSpeed) {
    setPair(0.0f, 0.5f);
    Contact c = contactAt(kBelowCentre);
    resolveMoving(&c, Vec3{0, 0, -2});
    EXPECT_NEAR(c.normalVelocity, 1.0f, 1e-5f);
    EXPECT_NEAR(cube->current->velocity.z, 1.0f, 1e-5f);
    EXPECT_EQ(floor->current->velocity.z, 0.0f); // a fixed body's velocities stay zero
}

TEST_F(CubeOnFloor, NoRestitutionRemovesTheApproach) {
    setPair(0.0f, 0.0f);
    Contact c = contactAt(kCorner); // off-centre: part of the impulse turns the cube
    resolveMoving(&c, Vec3{0, 0, -2});
    EXPECT_NEAR(c.normalVelocity, 0.0f, 1e-5f);
    model.evaluateContact(&c);
    EXPECT_NEAR(c.normalVelocity, 0.0f, 1e-5f);
    EXPECT_GT(std::fabs(cube->current->angularVelocity.x), 0.1f);
}

TEST_F(CubeOnFloor, FastSlidingGetsTheTiltedImpulse) {
    setPair(0.5f, 0.5f);
    Contact c = contactAt(kBelowCentre); // r0 along n: the tangent needs the fallback basis
    Vec3 change = resolveMoving(&c, Vec3{5, 0, -1});
    EXPECT_GT(change.z, 0.0f);
    EXPECT_NEAR(change.x, -0.5f * change.z, 1e-5f); // mu times the normal part, backwards
    EXPECT_NEAR(change.y, 0.0f, 1e-6f);
    EXPECT_NEAR(c.normalVelocity, 0.5f, 1e-5f);
    model.evaluateContact(&c);
    EXPECT_GT(c.relativeVelocity.x, 0.0f); // still sliding
}

struct StickCase {
    const char* name;
    Vec3 point;
};

void PrintTo(const StickCase& c, std::ostream* os) {
    *os << c.name;
}

class Sticking : public CubeOnFloor, public testing::WithParamInterface<StickCase> {};

// Friction that would reverse the slide gives way to the impulse that stops it.
TEST_P(Sticking, SlowSlidingStopsAndBouncesByRestitution) {
    setPair(0.5f, 0.5f);
    Contact c = contactAt(GetParam().point);
    resolveMoving(&c, Vec3{0.2f, -0.1f, -1});
    model.evaluateContact(&c);
    EXPECT_NEAR(c.relativeVelocity.x, 0.0f, 1e-5f);
    EXPECT_NEAR(c.relativeVelocity.y, 0.0f, 1e-5f);
    EXPECT_NEAR(c.normalVelocity, 0.5f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Points, Sticking,
                         testing::Values(StickCase{"BelowCentre", kBelowCentre},
                                         StickCase{"Corner", kCorner}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CubeOnFloor, NearlyNoSlidingPushesAlongTheNormal) {
    setPair(0.5f, 0.5f);
    Contact c = contactAt(kBelowCentre);
    Vec3 change = resolveMoving(&c, Vec3{1e-7f, 0, -1});
    EXPECT_EQ(change.x, 0.0f);
    EXPECT_EQ(change.y, 0.0f);
    EXPECT_NEAR(change.z, 1.5f, 1e-5f);
}

TEST_F(CubeOnFloor, TableEntriesAreTakenInTheContactsOrder) {
    model.materials.friction(1, 0) = 0.0f;
    model.materials.restitution(1, 0) = 0.5f;
    model.materials.friction(0, 1) = 0.0f;
    model.materials.restitution(0, 1) = 0.0f;
    Contact cubeFirst = contactAt(kBelowCentre);
    resolveMoving(&cubeFirst, Vec3{0, 0, -2});
    EXPECT_NEAR(cube->current->velocity.z, 1.0f, 1e-5f); // [cube][floor]: e = 0.5

    Contact floorFirst;
    floorFirst.body0 = floor.get();
    floorFirst.body1 = cube.get();
    floorFirst.normal = Vec3{0, 0, -1};
    floorFirst.point0 = Vec3{0, 0, 0.5f};
    floorFirst.point1 = kBelowCentre;
    setMotion(cube.get(), Vec3{0, 0, -2});
    model.evaluateContact(&floorFirst);
    EXPECT_NEAR(floorFirst.normalVelocity, -2.0f, 1e-5f);
    model.resolveContact(&floorFirst);
    EXPECT_NEAR(cube->current->velocity.z, 0.0f, 1e-5f); // [floor][cube]: e = 0
}

TEST_F(CubeOnFloor, ResolvingRunsUntilNothingApproaches) {
    setPair(0.5f, 0.5f);
    model.contacts = {contactAt(kCorner), contactAt(Vec3{-0.5f, -0.5f, -0.5f}),
                      contactAt(Vec3{0.5f, -0.5f, -0.5f})};
    setMotion(cube.get(), Vec3{0.3f, 0, -2}, Vec3{1, 0, 0});
    for (int i = 0; i < 3; ++i)
        model.evaluateContact(&model.contacts[i]);
    model.resolveContacts();
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(model.contacts[i].normalVelocity, 0.0f) << i;
    EXPECT_GE(model.stats.contactsResolved, 3);
    EXPECT_EQ(model.stats.resolveBoundHits, 0);
}

// A cube landing on a cube resting on the floor: the impulse between the cubes pushes the lower
// one into the floor, whose contact came first in the list and did not approach before. The
// resolution must judge that contact again on the velocities the impulse left, whichever side
// of each contact the shared cube is on.
TEST_F(CubeOnFloor, AnImpulseOnASharedBodyReachesItsOtherContacts) {
    std::unique_ptr<RigidBody> top = cubeBody(&model, Vec3{0, 0, 1.5f}, 1.0f);
    top->sceneIndex = 2;
    for (float e : {0.0f, 0.5f}) {
        setPair(0.5f, e);
        model.materials.restitution(2, 1) = e;
        model.materials.friction(2, 1) = 0.5f;
        Contact between;
        between.body0 = top.get();
        between.body1 = cube.get();
        between.normal = Vec3{0, 0, 1};
        between.point0 = kBelowCentre;
        between.point1 = Vec3{0, 0, 0.5f};
        model.contacts = {contactAt(kBelowCentre), between};
        setMotion(cube.get(), Vec3{});
        setMotion(top.get(), Vec3{0, 0, -1});
        model.resolveContacts();
        for (Contact& c : model.contacts) {
            model.evaluateContact(&c);
            EXPECT_FALSE(model.approaching(c)) << e << " " << c.normalVelocity;
        }
        EXPECT_GE(cube->current->velocity.z, -1e-5f) << e;
        EXPECT_EQ(model.stats.resolveBoundHits, 0) << e;
    }
}

// Impulses leave resting contacts at tiny negative normal speeds (rounding); taking those for
// approaches made a resting stack repeat its passes hundreds of times per sub-step.
TEST_F(CubeOnFloor, RoundingNoiseIsNoApproach) {
    setPair(0.5f, 0.5f);
    const struct {
        float speed;
        bool resolved;
    } cases[] = {{-1e-9f, false},
                 {-0.5f * ContactScales{}.approachSpeed(), false},
                 {-2.0f * ContactScales{}.approachSpeed(), true},
                 {-0.1f, true}};
    for (const auto& k : cases) {
        model.contacts = {contactAt(kBelowCentre)};
        setMotion(cube.get(), Vec3{0, 0, k.speed});
        model.evaluateContact(&model.contacts[0]);
        const long long before = model.stats.contactsResolved;
        model.resolveContacts();
        EXPECT_EQ(model.stats.contactsResolved > before, k.resolved) << k.speed;
    }
}

// A fixed unit cube on the fixed floor, both of mass 0, with friction `mu` between them. The
// only contact runs from the cube (body0) to the floor (body1), at the cube's corner.
struct FixedPair {
    explicit FixedPair(float mu) {
        // Before the bodies: their pair takes it when they are made.
        model.materials.defaultFriction = mu;
        floor = floorBody(&model);
        cube = cubeBody(&model, Vec3{0, 0, 0.5f}, 0.0f);
        floor->sceneIndex = 0;
        cube->sceneIndex = 1;
        model.contacts.resize(1);
        Contact& c = contact();
        c.body0 = cube.get();
        c.body1 = floor.get();
        c.normal = Vec3{0, 0, 1};
        c.point0 = kCorner;
        c.point1 = Vec3{0.5f, 0.5f, 0.5f};
    }
    Contact& contact() { return model.contacts[0]; }

    ContactModel model;
    std::unique_ptr<RigidBody> floor, cube;
};

TEST(ContactResolution, FixedPairsNeverApproach) {
    FixedPair pair(0.5f);
    Contact& c = pair.contact();
    pair.model.evaluateContact(&c);
    EXPECT_EQ(c.normalVelocity, 0.0f);
    pair.model.resolveContacts();
    EXPECT_EQ(pair.model.stats.contactsResolved, 0);
}

// A contact that can never be resolved (two fixed bodies asked to part, which no impulse can
// do): its impulse is infinite, so it is not applied, and the rounds end at their bound.
TEST(ContactResolution, UnresolvableContactEndsAtTheRoundBound) {
    for (float mu : {0.0f, 0.5f}) {
        FixedPair pair(mu);
        ContactModel& model = pair.model;
        Contact& c = pair.contact();
        model.evaluateContact(&c);
        c.leastNormalVelocity = 1.0f; // m/s
        ASSERT_TRUE(model.approaching(c));
        model.resolveContacts();
        EXPECT_EQ(model.stats.resolveBoundHits, 1) << mu;
        EXPECT_EQ(model.stats.contactsResolved, ContactModel::ResolveRoundLimit) << mu;
        EXPECT_EQ(model.stats.nonFiniteImpulses, ContactModel::ResolveRoundLimit) << mu;
        EXPECT_TRUE(std::isfinite(pair.cube->current->linearMomentum.z));
        EXPECT_TRUE(std::isfinite(pair.floor->current->angularMomentum.x));
    }
}

// A tumbling tetrahedron landing on a face of the floor, as found in a run of the demo scene
// (world frame tilted, body0 the floor, the tetrahedron's inverse inertia in the world): the
// pair parts under its contact point and across most of its region, while one corner turns
// onto the floor. No push can hold the region flat, so the pair rocks onto the region's edge;
// the point of the edge nearest the push asked for was already at rest, and pushing it again
// round after round left that corner approaching until the rounds ran out.
TEST(ContactResolution, ARegionTurningOntoTheFloorStopsItsApproachingCorner) {
    ContactModel model;
    model.materials.defaultFriction = 0.4f;
    model.materials.defaultRestitution = 0.4f;
    std::unique_ptr<RigidBody> floor = floorBody(&model);
    std::unique_ptr<RigidBody> body = cubeBody(&model, Vec3{}, 1.0f);
    floor->sceneIndex = 0;
    body->sceneIndex = 1;
    BodyState& s = *body->current;
    s.velocity = s.linearMomentum = Vec3{-0.454261243f, -0.277208388f, -0.289774418f};
    s.angularVelocity = Vec3{-1.08273995f, -1.86110473f, 2.31076002f};
    s.angularMomentum = Vec3{-0.0676582456f, -0.114595063f, 0.145889133f};
    const float inverse[9] = {15.9979067f,      0.00238448381f, -0.000524401665f,
                              0.00238457322f,   12.4783859f,    -2.954175f,
                              -0.000523626804f, -2.954175f,     13.5184212f};
    const int at[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        s.inverseInertiaWorld.m[at[i]] = inverse[i];

    Contact c;
    c.body0 = floor.get();
    c.body1 = body.get();
    c.normal = Vec3{0, -0.766044497f, -0.642787576f};
    c.point0 = Vec3{-2.65991521f, -0.605056226f, 1.49894071f};
    c.point1 = Vec3{0.579044163f, -0.180058122f, -0.0099440217f};
    model.evaluateContact(&c);
    const Vec3 corners[5] = {{-0.0663297623f, 0.135584891f, -0.161583796f},
                             {0.225089982f, -0.0215552654f, 0.0256885681f},
                             {-0.140084624f, -0.107023902f, 0.127546132f},
                             {-0.617651165f, -0.218797714f, 0.260753006f},
                             {-0.140084624f, 0.0881761685f, -0.105084285f}};
    const float gaps[5] = {};
    model.setSupport(&c, 5, corners, gaps);
    // The least normal velocities the gaps asked for, m/s, and the demo's sub-step, whose
    // slack the approaches were judged with.
    const float least[5] = {-0.0158768743f, -0.0192470457f, -0.01505474f, -0.00957213715f,
                            -0.0150334407f};
    std::copy(least, least + 5, c.supportLeast);
    c.leastNormalVelocity = -0.0110992966f;
    model.subStepLength = 0.005f;
    ASSERT_GT(c.normalVelocity, 1.0f);
    ASSERT_TRUE(model.approaching(c)); // only the fourth corner

    model.contacts = {c};
    model.resolveContacts();
    EXPECT_EQ(model.stats.resolveBoundHits, 0);
    Contact& after = model.contacts[0];
    model.evaluateContact(&after);
    EXPECT_FALSE(model.approaching(after));
    // Stopped by a push: nothing pulled the parting side of the region back.
    EXPECT_GE(after.normalVelocity, c.normalVelocity);
}

} // namespace
