// An island's query that stops at its first overlap: whether a pair overlaps is the same as
// when every overlap is described in full, for placements on either side of the line, and the
// line moves with the scene's length scale (the same placements in millimetres).
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "collision/collision_scene.h"
#include "collision/pair_set_query.h"
#include "tests/collision/kit_meshes.h"

namespace {

constexpr double kTolerance = 0.001;

struct OverlapCase {
    const char* name;
    Placement second; // a cube of side 1 against one at the origin
    int cells;        // the cubes' faces cut into cells x cells squares
    bool overlapping;
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

const OverlapCase kCases[] = {
    {"deepInto", placement(0.3, 0.2, 0.7), 1, true},
    {"deepIntoFineFaces", placement(0.3, 0.2, 0.7), 4, true},
    {"justInto", placement(0.0, 0.0, 1.0 - 1e-4), 1, true},
    {"intoByLessThanTheDepthThatCounts", placement(0.2, 0.1, 1.0 - 1e-7), 1, false},
    {"faceOnFace", placement(0.2, 0.1, 1.0), 2, false},
    {"nearlyOnFace", placement(0.2, 0.1, 1.0005), 1, false},
    {"facesInOnePlane", placement(0.5, 0.0, 0.0), 1, true},
    {"cornerIntoFace", placement(0.0, 0.0, 1.2, 1, 1, 0, 0.9), 1, true},
    {"cornerNearFace", placement(0.0, 0.0, 1.37, 1, 1, 0, 0.9), 1, false},
    {"faceOntoEdge", placement(0.0, 0.8, 0.8, 1, 0, 0, 0.785398), 2, true},
    {"faceNearEdge", placement(0.0, 0.8539, 0.8539, 1, 0, 0, 0.785398), 2, false},
    {"beyondReach", placement(0.0, 0.0, 3.0), 1, false},
};

// Whether the query finds the pair overlapping, stopping at the first overlap or not, with
// every length `scale` times the case's.
bool queried(const OverlapCase& c, bool everyPair, double scale) {
    KitMesh mesh = gridBoxMesh(0.5 * scale, 0.5 * scale, 0.5 * scale, c.cells);
    CollisionScene scene;
    const double tolerance = kTolerance * scale;
    scene.setLengthScale(tolerance);
    int first = -1, second = -1;
    EXPECT_TRUE(scene.Add_Object(mesh.piece(), &first, false, tolerance));
    EXPECT_TRUE(scene.Add_Object(mesh.piece(), &second, false, tolerance));
    const Placement origin = placement(0, 0, 0);
    double at[3];
    for (int k = 0; k < 3; ++k)
        at[k] = c.second.translation[k] * scale;
    scene.Set_Transformation(first, origin.rotation, origin.translation);
    scene.Set_Transformation(second, c.second.rotation, at);
    scene.Begin_Pair_Sets(tolerance);
    const std::uint64_t key = (std::uint64_t(first) << 32) | std::uint32_t(second);
    PairSetQuery query;
    query.begin(scene, {&key, 1});
    const bool overlapping = query.query(everyPair);
    if (overlapping) {
        EXPECT_EQ(query.overlapCount(), 1);
    }
    query.end();
    return overlapping;
}

class StoppingAtAnOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(StoppingAtAnOverlap, FindsTheOverlapsADescribingQueryFinds) {
    const OverlapCase& c = GetParam();
    for (double scale : {1.0, 1000.0}) {
        EXPECT_EQ(queried(c, true, scale), c.overlapping) << "lengths times " << scale;
        EXPECT_EQ(queried(c, false, scale), c.overlapping) << "lengths times " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, StoppingAtAnOverlap, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
