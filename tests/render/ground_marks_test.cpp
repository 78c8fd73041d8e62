// Where the grid and shadows go: the ground plane of a scene, the grid's spacing, and the
// light's view the shadow map is taken in.
#include <gtest/gtest.h>

#include <cmath>

#include "render/ground_grid.h"
#include "render/shadow_map.h"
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

// The light's view holds the whole floor, so that every shadow that falls on it is in the
// picture, from a light at a point and from one at infinity alike.
TEST(ShadowMap, TheLightsViewHoldsTheFloor) {
    GroundPlane plane;
    plane.height = 1.0f;
    plane.centre = {2, -1, 1};
    plane.extent = 5.0f;
    const float directional[4] = {1, 0, 2, 0};
    const float positional[4] = {3, 2, 9, 1};
    const float low[4] = {20, 0, 1.5f, 1}; // far to the side, barely above the floor
    for (const float* light : {directional, positional, low}) {
        const LightView v = lightView(plane, light, 10.0f);
        Mat4 clip;
        mat4Multiply(&clip, &v.projection, &v.view);
        for (const auto& [a, b] :
             {std::pair{-5.0f, -5.0f}, std::pair{5.0f, -5.0f}, std::pair{5.0f, 5.0f},
              std::pair{-5.0f, 5.0f}, std::pair{0.0f, 0.0f}}) {
            const float p[4] = {2 + a, -1 + b, 1, 1};
            float out[4];
            for (int r = 0; r < 4; ++r) {
                out[r] = clip.m[r] * p[0] + clip.m[r + 4] * p[1] + clip.m[r + 8] * p[2] +
                         clip.m[r + 12] * p[3];
            }
            ASSERT_GT(out[3], 0.0f) << "in front of the light";
            for (int k = 0; k < 3; ++k) {
                EXPECT_LE(std::fabs(out[k] / out[3]), 1.0f + 1e-5f)
                    << "corner " << a << ", " << b << " of light w = " << light[3];
            }
        }
    }
}

} // namespace
