// Where the grid and shadows go: the ground plane of a scene, the grid's spacing, and the
// matrix that flattens bodies onto the plane along the light.
#include <gtest/gtest.h>

#include <cmath>

#include "render/ground_grid.h"
#include "render/planar_shadows.h"
#include "sim/swift_contact_model.h"
#include "tests/sim/cube_bodies.h"

namespace {

TEST(GroundPlane, LiesOnTheWidestFixedBodyOrUnderTheLowestOneAgainstGravity) {
    auto owned = std::make_unique<SwiftContactModel>();
    ContactModel* model = owned.get();
    Simulation sim(std::move(owned));
    addNumbered(&sim, cubeBody(model, Vec3{4, 0, 3}, 1.0f));
    GroundPlane floorless = findGroundPlane(sim);
    EXPECT_EQ(floorless.height, 2.5f) << "under the cube";
    EXPECT_FLOAT_EQ(floorless.extent, 1.5f) << "three times as wide as the bodies";
    EXPECT_FLOAT_EQ(floorless.centre.x, 4.0f);

    addNumbered(&sim, cubeBody(model, Vec3{0, 0, 5}, 0.0f, 2.0f)); // a fixed ledge
    addNumbered(&sim, floorBody(model));                           // 20 x 20, top at z = 0
    const GroundPlane plane = findGroundPlane(sim);
    EXPECT_EQ(plane.up.z, 1.0f);
    EXPECT_EQ(plane.height, 0.0f) << "the floor, not the higher but narrower ledge";
    EXPECT_EQ(plane.extent, 10.0f);
    EXPECT_NEAR(plane.centre.x, 0.0f, 1e-6f);

    sim.gravity = {0, -9.8f, 0};
    const GroundPlane sideways = findGroundPlane(sim);
    EXPECT_NEAR(sideways.up.y, 1.0f, 1e-6f) << "against gravity";
    EXPECT_NEAR(sideways.height, 10.0f, 1e-5f) << "the floor's side that faces up now";
}

TEST(GroundGrid, SpacingGivesTenToAHundredCellsAcross) {
    const struct {
        float extent, spacing;
    } cases[] = {{1, 0.1f}, {7, 1}, {10, 1}, {49, 1}, {50, 10}, {0, 1}, {NAN, 1}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(gridSpacing(c.extent), c.spacing) << c.extent;
    }
}

// Points flattened by the matrix land on the plane, on the line through them from the light.
TEST(PlanarShadows, FlattenOntoThePlaneAlongTheLight) {
    GroundPlane plane;
    plane.height = 1.0f;
    const float directional[4] = {1, 0, 2, 0}; // towards the light
    const float positional[4] = {0, 0, 11, 1};
    const Vec3 p{2, 3, 5};
    for (const float* light : {directional, positional}) {
        const Mat4 m = shadowMatrix(plane, light);
        float out[4];
        for (int r = 0; r < 4; ++r) {
            out[r] = m.m[r] * p.x + m.m[r + 4] * p.y + m.m[r + 8] * p.z + m.m[r + 12];
        }
        const Vec3 flat{out[0] / out[3], out[1] / out[3], out[2] / out[3]};
        EXPECT_NEAR(flat.z, 1.0f, 1e-5f);
        // Along the light: for the light at infinity by (1, 0, 2) per unit up; from the point
        // light above (0, 0, 11), outward in proportion.
        const Vec3 expected =
            light[3] == 0 ? Vec3{2 - 0.5f * 4, 3, 1} : Vec3{2 * 10.0f / 6, 3 * 10.0f / 6, 1};
        EXPECT_NEAR(flat.x, expected.x, 1e-5f);
        EXPECT_NEAR(flat.y, expected.y, 1e-5f);
    }
}

} // namespace
