// An island's query that stops at its first overlap: whether a pair overlaps is the same as
// when every overlap is described in full, for placements on either side of the line, and the
// line moves with the scene's length scale (the same placements in millimetres). A pass that
// follows an overlapping one looks at the pairs that overlapped first.
#include <cstdint>
#include <string>
#include <vector>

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

// A row of five cubes 0.5 mm apart on x, within the tolerance of each other, the last one sunk
// `last` m into the fourth; every cube moved by `shift` m on y, so that no pair's answer is of
// a placement measured before.
struct Row {
    CollisionScene scene;
    std::vector<int> ids;
    std::vector<std::uint64_t> keys;
    PairSetQuery query;

    Row() {
        KitMesh mesh = boxMesh(0.5, 0.5, 0.5);
        scene.setLengthScale(kTolerance);
        for (int i = 0; i < 5; ++i) {
            int id = -1;
            EXPECT_TRUE(scene.Add_Object(mesh.piece(), &id, false, kTolerance));
            ids.push_back(id);
        }
        for (int i = 0; i + 1 < 5; ++i) {
            keys.push_back((std::uint64_t(ids[i]) << 32) | std::uint32_t(ids[i + 1]));
        }
        scene.Begin_Pair_Sets(kTolerance);
        query.begin(scene, keys);
    }
    // The query's answer, and the pairs it measured afresh.
    bool place(double last, double shift, long long* measured) {
        for (int i = 0; i < 5; ++i) {
            const double x = i < 4 ? 1.0005 * i : 1.0005 * 3 + 1.0 - last;
            const Placement p = placement(x, shift, 0.0);
            scene.Place_Object(ids[i], p.rotation, p.translation);
        }
        const bool overlapping = query.query(false);
        *measured = query.takeStats().narrowPhaseRuns;
        return overlapping;
    }
};

TEST(HalvedPass, MeasuresTheLastOverlapFirstAndTheRestOnlyWithoutIt) {
    Row row;
    long long measured = 0;
    // The first query meets the overlap last, in the pairs' order.
    ASSERT_TRUE(row.place(0.2, 0.0, &measured));
    EXPECT_EQ(measured, 4);
    ASSERT_EQ(row.query.overlapCount(), 1);
    EXPECT_EQ(row.query.overlapIds()[0], row.ids[3]);
    EXPECT_EQ(row.query.overlapIds()[1], row.ids[4]);
    // Halved: still overlapping, and that pair alone is measured.
    ASSERT_TRUE(row.place(0.1, 0.001, &measured));
    EXPECT_EQ(measured, 1);
    ASSERT_EQ(row.query.overlapCount(), 1);
    EXPECT_EQ(row.query.overlapIds()[1], row.ids[4]);
    // Halved again, apart: every pair is looked at, and the answers are those of a query of
    // these placements with no overlap before it.
    ASSERT_FALSE(row.place(-0.0005, 0.002, &measured));
    EXPECT_EQ(measured, 4);
    Row fresh;
    ASSERT_FALSE(fresh.place(-0.0005, 0.002, &measured));
    ASSERT_EQ(row.query.pairCount(), 4);
    ASSERT_EQ(fresh.query.pairCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(row.query.pairIds()[2 * i + 1], fresh.query.pairIds()[2 * i + 1]);
        EXPECT_EQ(row.query.distances()[i], fresh.query.distances()[i]);
    }
    row.query.end();
    fresh.query.end();
}

} // namespace
