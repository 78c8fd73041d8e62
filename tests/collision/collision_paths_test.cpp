// Small meshes are scanned pair by pair, large ones searched through FCL's trees: both ways
// must give the same answers, bit for bit.
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "collision/collision_scene.h"
#include "collision/triangle_pairs.h"
#include "tests/collision/kit_meshes.h"

namespace {

constexpr double kTolerance = 0.001;

// Sends every pair one way for as long as it lives.
class ScanLimit {
  public:
    explicit ScanLimit(long long limit) : old_(kit::scanLimit) { kit::scanLimit = limit; }
    ~ScanLimit() { kit::scanLimit = old_; }

  private:
    long long old_;
};

struct PathCase {
    const char* name;
    Placement cube;
    bool overlapping;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

// A cube whose faces are cut into 2 x 2 cells over a floor cut into 8 x 8 cells: far above
// the scan limit, so the trees are searched unless told otherwise.
KitQuery query(const Placement& cube, long long limit) {
    ScanLimit scanLimit(limit);
    KitMesh floorMesh = gridBoxMesh(10, 10, 0.5, 8), cubeMesh = gridBoxMesh(0.5, 0.5, 0.5, 2);
    CollisionScene scene;
    int floor = -1, body = -1;
    EXPECT_TRUE(scene.Add_Object(floorMesh.piece(), &floor, true, kTolerance));
    EXPECT_TRUE(scene.Add_Object(cubeMesh.piece(), &body, false, kTolerance));
    Placement f = placement(0, 0, -0.5);
    scene.Set_Transformation(floor, f.rotation, f.translation);
    scene.Set_Transformation(body, cube.rotation, cube.translation);
    return runQuery(scene, kTolerance);
}

class SearchPaths : public testing::TestWithParam<PathCase> {};

TEST_P(SearchPaths, TreesAndScanAgree) {
    const PathCase& c = GetParam();
    KitQuery tree = query(c.cube, kit::scanLimit);
    KitQuery scan = query(c.cube, std::numeric_limits<long long>::max());
    EXPECT_EQ(tree.overlapping, c.overlapping);
    ASSERT_EQ(tree.overlapping, scan.overlapping);
    ASSERT_EQ(tree.pairs.size(), scan.pairs.size());
    for (std::size_t i = 0; i < tree.pairs.size(); ++i) {
        const KitPair &t = tree.pairs[i], &s = scan.pairs[i];
        EXPECT_EQ(std::memcmp(&t.distance, &s.distance, sizeof t.distance), 0);
        EXPECT_EQ(std::memcmp(t.pointFirst, s.pointFirst, sizeof t.pointFirst), 0);
        EXPECT_EQ(std::memcmp(t.pointSecond, s.pointSecond, sizeof t.pointSecond), 0);
        EXPECT_EQ(std::memcmp(t.normal, s.normal, sizeof t.normal), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, SearchPaths,
    testing::Values(PathCase{"ParallelGap", placement(0.37, -0.21, 0.5005), false},
                    PathCase{"Touching", placement(0.37, -0.21, 0.5), false},
                    PathCase{"TiltedOntoAnEdge", placement(0.37, -0.21, 0.5104, 1, 0, 0, 0.02),
                             false},
                    PathCase{"Sunk", placement(0.37, -0.21, 0.4999), true},
                    PathCase{"Apart", placement(0.37, -0.21, 0.52), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Faces lying parallel over many triangles: the points go to the middle of the shared region,
// not to a corner of one of its triangles.
TEST(SearchPaths, ParallelFacesArePushedAtTheMiddle) {
    for (double z : {0.5005, 0.5}) {
        KitQuery q = query(placement(0.37, -0.21, z), kit::scanLimit);
        ASSERT_EQ(q.pairs.size(), 1u) << z;
        const KitPair& p = q.pairs[0];
        EXPECT_NEAR(p.pointSecond[0], 0.0, 1e-9) << z;
        EXPECT_NEAR(p.pointSecond[1], 0.0, 1e-9) << z;
        EXPECT_NEAR(p.pointSecond[2], -0.5, 1e-9) << z;
        EXPECT_NEAR(p.pointFirst[0], 0.37, 1e-9) << z; // floor coordinates: centre at z = -0.5
        EXPECT_NEAR(p.pointFirst[2], 0.5, 1e-9) << z;
        EXPECT_NEAR(p.normal[2], -1.0, 1e-12) << z;
        EXPECT_NEAR(p.distance, z - 0.5, 1e-12) << z;
    }
}

} // namespace
