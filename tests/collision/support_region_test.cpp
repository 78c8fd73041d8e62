// The region a near pair rests on, which the simulation spreads a resting face's push over:
// its corners where the faces (or the edge) really lie, in order, each with its own distance.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collision/collision_scene.h"
#include "tests/collision/kit_meshes.h"

namespace {

constexpr double kTolerance = 0.001;

struct Corner {
    double world[3];
    double separation;
};

struct RegionCase {
    const char* name;
    Placement cube; // a cube of side 1 over the floor's top face at z = 0
    int corners;
    // The corners' world x and y lie in these ranges (the cube's footprint, or its edge, seen
    // along the cube's normal: a tilted one is shifted by up to half its side times the tilt).
    double xLo, xHi, yLo, yHi;
};

void PrintTo(const RegionCase& c, std::ostream* os) {
    *os << c.name;
}

// The floor's top face is cut into 8 x 8 cells and the cube's faces into 2 x 2, so that the
// region is made of many triangle pairs.
std::vector<Corner> region(const Placement& cube) {
    KitMesh floorMesh = gridBoxMesh(10, 10, 0.5, 8), cubeMesh = gridBoxMesh(0.5, 0.5, 0.5, 2);
    CollisionScene scene;
    int floor = -1, body = -1;
    EXPECT_TRUE(scene.Add_Object(floorMesh.piece(), &floor, true, kTolerance));
    EXPECT_TRUE(scene.Add_Object(cubeMesh.piece(), &body, false, kTolerance));
    const Placement f = placement(0, 0, -0.5);
    scene.Set_Transformation(floor, f.rotation, f.translation);
    scene.Set_Transformation(body, cube.rotation, cube.translation);
    KitQuery q = runQuery(scene, kTolerance);
    EXPECT_EQ(q.pairs.size(), 1u);
    const int* counts = nullptr;
    const double* corners = nullptr;
    scene.Support_Regions(&counts, &corners);
    std::vector<Corner> out;
    for (int k = 0; !q.pairs.empty() && k < counts[0]; ++k) {
        Corner c;
        toWorld(f, corners + 4 * k, c.world); // the floor is the first object
        c.separation = corners[4 * k + 3];
        out.push_back(c);
    }
    return out;
}

// Height of the cube's lowest face over the floor at world (x, y), for a cube turned about x.
double faceHeight(const Placement& cube, double y) {
    const double c = cube.rotation[8], s = cube.rotation[7];  // cos, sin of the turn about x
    const double v = (y - cube.translation[1] - 0.5 * s) / c; // along the face, from its middle
    return cube.translation[2] - 0.5 * c + v * s;
}

class SupportRegions : public testing::TestWithParam<RegionCase> {};

TEST_P(SupportRegions, CornersLieWhereThePairRestsInOrderWithTheirDistances) {
    const RegionCase& k = GetParam();
    const std::vector<Corner> corners = region(k.cube);
    ASSERT_EQ(static_cast<int>(corners.size()), k.corners);
    for (const Corner& c : corners) {
        EXPECT_NEAR(c.world[2], 0.0, 1e-9); // on the floor's face
        EXPECT_GE(c.world[0], k.xLo - 1e-4);
        EXPECT_LE(c.world[0], k.xHi + 1e-4);
        EXPECT_GE(c.world[1], k.yLo - 1e-4);
        EXPECT_LE(c.world[1], k.yHi + 1e-4);
        EXPECT_NEAR(c.separation, faceHeight(k.cube, c.world[1]), 1e-9);
    }
    if (k.corners < 3)
        return;
    // In order: every turn from one edge to the next goes the same way.
    double sign = 0.0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const double* a = corners[i].world;
        const double* b = corners[(i + 1) % corners.size()].world;
        const double* c = corners[(i + 2) % corners.size()].world;
        const double turn = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
        ASSERT_NE(turn, 0.0);
        if (sign == 0.0)
            sign = turn;
        EXPECT_GT(turn * sign, 0.0) << "corner " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, SupportRegions,
    testing::Values(
        // Flat, apart and touching: the whole face, square.
        RegionCase{"FlatApart", placement(0.37, -0.21, 0.5005), 4, -0.13, 0.87, -0.71, 0.29},
        RegionCase{"FlatTouching", placement(0.37, -0.21, 0.5), 4, -0.13, 0.87, -0.71, 0.29},
        // Tilted by less than the kit's equal-distance band: still the whole face, its corners
        // at their own heights.
        RegionCase{"TiltedWithinTheBand", placement(0.37, -0.21, 0.50052, 1, 0, 0, 4e-5), 4, -0.13,
                   0.87, -0.71, 0.29},
        // Tilted well past it: the lowest edge alone.
        RegionCase{"TiltedOntoAnEdge", placement(0.37, -0.21, 0.5104, 1, 0, 0, 0.02), 2, -0.13,
                   0.87, -0.71, -0.69}),
    [](const auto& info) { return std::string(info.param.name); });

// A cube on one corner has no region beyond that corner's point.
TEST(SupportRegions, ACornerIsAPointNotARegion) {
    const double tilt = std::atan(std::sqrt(2.0)); // a body diagonal straight up
    const double lift = 0.5 * std::sqrt(3.0) + 0.0005;
    const std::vector<Corner> corners = region(placement(0.2, 0.1, lift, 1, -1, 0, tilt));
    EXPECT_LE(corners.size(), 1u);
}

} // namespace
