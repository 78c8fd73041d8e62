/*
 * Checks `triangleCrossingDepth` on one triangle lying in the plane z = 0 against a table of
 * second triangles. The depth must be positive where the two pass through each other and zero
 * where they only touch, lie apart or one has no area.
 */
#include "collision/triangle_crossing.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct CrossingCase {
    const char* name;
    fcl::Vector3d b[3]; // against a = (0, 0, 0), (2, 0, 0), (0, 2, 0)
    // The smaller reach past the plane: "Crossing" spans z = -0.1 to 1.0, so it gives 0.1, not
    // 1.0.
    double depth;
};

void PrintTo(const CrossingCase& c, std::ostream* os) {
    *os << c.name;
}

class TriangleCrossing : public testing::TestWithParam<CrossingCase> {};

TEST_P(TriangleCrossing, DepthTellsCrossingFromTouching) {
    const CrossingCase& c = GetParam();
    const fcl::Vector3d a[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    // Asked in both orders, since the depth may not depend on which triangle comes first.
    EXPECT_NEAR(kit::triangleCrossingDepth(a, c.b), c.depth, 1e-12);
    EXPECT_NEAR(kit::triangleCrossingDepth(c.b, a), c.depth, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriangleCrossing,
    testing::Values(
        // Through a's inside, 0.1 deep below it: the shallower reach decides.
        CrossingCase{"Crossing", {{0.3, 0.5, -0.1}, {1.0, 0.5, -0.1}, {0.6, 0.5, 1.0}}, 0.1},
        CrossingCase{"SamePlane", {{0.5, 0.5, 0}, {1.5, 0.2, 0}, {0.2, 1.5, 0}}, 0.0},
        CrossingCase{"SharedCorner", {{0, 0, 0}, {0, -1, 1}, {0, -1, -1}}, 0.0},
        CrossingCase{"EdgeOnFace", {{0.5, 0.5, 0}, {1.0, 0.5, 0}, {0.7, 0.5, 1}}, 0.0},
        // Each reaches through the other's plane, but they meet in one point only.
        CrossingCase{"MeetInAPoint", {{1.0, 0.5, -1}, {3.0, 0.5, -1}, {2.0, 0.5, 1}}, 0.0},
        CrossingCase{"Apart", {{0.3, 0.5, 4.9}, {1.0, 0.5, 4.9}, {0.6, 0.5, 6.0}}, 0.0},
        CrossingCase{"NoArea", {{0.3, 0.5, -1}, {0.3, 0.5, -1}, {0.3, 0.5, 1}}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
