#include "collision/collision_scene.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/collision/kit_meshes.h"

namespace {

// Serves both as the enlargement given at registration and as the usual query tolerance. The
// scenes are laid out around it: gaps of 0.0005 must be reported, a gap of 0.002 must not.
constexpr double kTolerance = 0.001;

// ---- Registration ----------------------------------------------------------------------------

struct RefusalCase {
    // Becomes the suffix of the generated test's name, so it has to be unique within the suite and
    // hold only letters and digits.
    const char* name;
    KitMesh mesh;
    double enlargement;
    const char* reason; // part of the message
};

// Spoils the second corner of the third triangle and leaves the rest of the box valid. The box has
// vertices 0 to 7, so 8 is the first index past the end.
KitMesh badIndex(int index) {
    KitMesh m = boxMesh(0.5, 0.5, 0.5);
    m.triangles[7] = index;
    return m;
}

KitMesh nanVertex() {
    KitMesh m = boxMesh(0.5, 0.5, 0.5);
    // Coordinates are stored three to a vertex, so element 4 is the y of vertex 1, which is the
    // vertex the expected message names.
    m.vertices[4] = std::numeric_limits<double>::quiet_NaN();
    return m;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusalCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class AddObjectRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(AddObjectRefusal, IsReportedAndTakesNoIdentifier) {
    const RefusalCase& c = GetParam();
    CollisionScene scene;
    KitMesh good = boxMesh(0.5, 0.5, 0.5);
    // A value no registration hands out, so that finding it unchanged afterwards shows the refused
    // call did not write to the identifier.
    int id = -7;
    // Each capture has to be ended by GetCapturedStderr before the next one starts, as GoogleTest
    // allows only one stderr capture at a time.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(scene.Add_Object(c.mesh.piece(), &id, false, c.enlargement));
    std::string err = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The number in the prefix is the identifier the object would have received.
    EXPECT_EQ(err.rfind("Error (Add_Object obj 0): ", 0), 0u) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(id, -7);
    EXPECT_EQ(scene.objectCount(), 0);

    // The refusal costs no identifier, and the query still works.
    ASSERT_TRUE(scene.Add_Object(good.piece(), &id, false, kTolerance));
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(runQuery(scene, kTolerance).overlapping);
}

// Each case breaks one thing, so the message can be tied to its cause. The negative enlargement,
// for one, comes with a sound box.
INSTANTIATE_TEST_SUITE_P(
    Meshes, AddObjectRefusal,
    testing::Values(RefusalCase{"Empty", KitMesh{}, kTolerance, "no vertices"},
                    RefusalCase{"NoTriangles", KitMesh{boxMesh(1, 1, 1).vertices, {}}, kTolerance,
                                "no triangles"},
                    RefusalCase{"IndexPastEnd", badIndex(8), kTolerance, "names vertex 8"},
                    RefusalCase{"NegativeIndex", badIndex(-1), kTolerance, "names vertex -1"},
                    RefusalCase{"NanVertex", nanVertex(), kTolerance, "vertex 1 is not finite"},
                    RefusalCase{"NegativeEnlargement", boxMesh(1, 1, 1), -1.0, "enlargement"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CollisionSceneRegistration, PiecedObjectNamesTheBadPiece) {
    CollisionScene scene;
    KitMesh a = boxMesh(0.5, 0.5, 0.5), b = badIndex(12);
    // A MeshPiece only points into the vectors of its KitMesh, so a and b must outlive this array
    // and stay unresized while it is in use.
    MeshPiece pieces[] = {a.piece(), b.piece()};
    double enlargements[] = {kTolerance, kTolerance};
    int id = -7;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(scene.Add_Pieced_Object(pieces, &id, false, enlargements));
    std::string err = testing::internal::GetCapturedStderr();
    // Piece 0 is sound and piece 1 is not, so the prefix has to give the piece's position in the
    // array as well as the object's number.
    EXPECT_EQ(err.rfind("Error (Add_Pieced_Object obj 0): piece 1 ", 0), 0u) << err;
    EXPECT_EQ(id, -7);

    testing::internal::CaptureStderr();
    // An object of no pieces is refused too. The message still says obj 0, because the refusal
    // before it used up no identifier.
    EXPECT_FALSE(scene.Add_Pieced_Object({}, &id, false, {}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error (Add_Pieced_Object obj 0)"),
              std::string::npos);
    EXPECT_EQ(scene.objectCount(), 0);
}

TEST(CollisionSceneRegistration, IdentifiersFollowRegistrationOrder) {
    CollisionScene scene;
    KitMesh m = boxMesh(0.5, 0.5, 0.5);
    MeshPiece pieces[] = {m.piece(), m.piece()};
    double enlargements[] = {kTolerance, kTolerance};
    int ids[3] = {-1, -1, -1};
    ASSERT_TRUE(scene.Add_Object(m.piece(), &ids[0], false, kTolerance));
    // Two pieces make one object and take one identifier, which is why the next object gets 2 and
    // not 3.
    ASSERT_TRUE(scene.Add_Pieced_Object(pieces, &ids[1], true, enlargements));
    ASSERT_TRUE(scene.Add_Object(m.piece(), &ids[2], false, kTolerance));
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], 2);
}

// Only meshes equal bit for bit, in the same pieces, share a tree: anything else would
// answer for a mesh that was not registered.
TEST(CollisionSceneRegistration, OnlyIdenticalMeshesShareATree) {
    CollisionScene scene;
    KitMesh cube = boxMesh(0.5, 0.5, 0.5), copy = cube, nudged = cube, turned = cube;
    // Moves one coordinate from -0.5 to the nearest double above it, the smallest change there is,
    // so a comparison with any tolerance would wrongly match.
    nudged.vertices[4] = std::nextafter(nudged.vertices[4], 1.0);
    // The first triangle goes from 0, 2, 1 to 2, 0, 1. The vertices stay the same but the winding
    // is reversed, so the index lists must be compared as well.
    std::swap(turned.triangles[0], turned.triangles[1]);
    MeshPiece two[] = {cube.piece(), cube.piece()};
    double enlargements[] = {kTolerance, kTolerance};
    // The steps run in order on one scene and the count is cumulative: 0, 1, 1, 1, 1, 2, 3. It
    // rises only when a registration finds an equal mesh from an earlier step. The second step
    // differs from the first in its fixed flag and enlargement yet still shares, so neither takes
    // part in the match.
    struct Step {
        const char* what;
        std::function<bool(int*)> add;
        std::int64_t shared; // after it
    } steps[] = {
        {"first cube", [&](int* id) { return scene.Add_Object(cube.piece(), id, false, 0); }, 0},
        {"copy", [&](int* id) { return scene.Add_Object(copy.piece(), id, true, 0.5); }, 1},
        {"one ulp off", [&](int* id) { return scene.Add_Object(nudged.piece(), id, false, 0); }, 1},
        {"corners in another order",
         [&](int* id) { return scene.Add_Object(turned.piece(), id, false, 0); }, 1},
        {"as two pieces",
         [&](int* id) { return scene.Add_Pieced_Object(two, id, false, enlargements); }, 1},
        {"the two pieces again",
         [&](int* id) { return scene.Add_Pieced_Object(two, id, false, enlargements); }, 2},
        {"the cube again", [&](int* id) { return scene.Add_Object(cube.piece(), id, false, 0); },
         3},
    };
    for (const Step& s : steps) {
        int id = -1;
        ASSERT_TRUE(s.add(&id)) << s.what;
        EXPECT_EQ(scene.stats().sharedModels, s.shared) << s.what;
    }
}

// ---- Pairs, normals and points ---------------------------------------------------------------

// A 20 x 20 x 1 floor with its top at z = 0 (object 0) and unit cubes after it.
class KitScene : public testing::Test {
  protected:
    // Call this before addCube in tests that expect the floor to be object 0, since the identifier
    // comes from the order of registration alone.
    int addFloor(bool fixed = true) {
        int id = -1;
        EXPECT_TRUE(scene.Add_Object(floor.piece(), &id, fixed, kTolerance));
        set(id, placement(0, 0, -0.5));
        return id;
    }
    int addCube(const Placement& p, bool fixed = false) {
        int id = -1;
        EXPECT_TRUE(scene.Add_Object(cube.piece(), &id, fixed, kTolerance));
        set(id, p);
        return id;
    }
    // Insists on success, so it suits finite placements of known objects only. Tests of refused
    // transformations call Set_Transformation directly.
    void set(int id, const Placement& p) {
        EXPECT_TRUE(scene.Set_Transformation(id, p.rotation, p.translation));
    }

    CollisionScene scene;
    KitMesh floor = boxMesh(10, 10, 0.5);
    KitMesh cube = boxMesh(0.5, 0.5, 0.5);
};

TEST_F(KitScene, GapWithinToleranceGivesPointsInOwnCoordinatesAndNormalTowardsFirst) {
    addFloor();
    // The cube's centre at 0.5005 less its half height of 0.5 puts its bottom at 0.0005, half the
    // tolerance above the floor.
    addCube(placement(2, 3, 0.5005));
    KitQuery q = runQuery(scene, kTolerance);
    ASSERT_FALSE(q.overlapping);
    // Asserted and not just expected, because the lines below index into the vector and would read
    // past its end if it were empty.
    ASSERT_EQ(q.pairs.size(), 1u);
    const KitPair& p = q.pairs[0];
    EXPECT_EQ(p.first, 0);
    EXPECT_EQ(p.second, 1);
    EXPECT_NEAR(p.distance, 0.0005, 1e-12);
    // The floor is centred at z = -0.5, so its top at world height 0 is 0.5 in its own
    // coordinates.
    EXPECT_NEAR(p.pointFirst[2], 0.5, 1e-12);   // the floor's top, floor coordinates
    EXPECT_NEAR(p.pointSecond[2], -0.5, 1e-12); // the cube's bottom, cube coordinates
    // Both points lie on one vertical line, and the cube is shifted by 2 in x, so their own x
    // coordinates differ by exactly that. Where in the patch they fall is left open.
    EXPECT_NEAR(p.pointFirst[0] - p.pointSecond[0], 2.0, 1e-12);
    EXPECT_NEAR(p.normal[2], -1.0, 1e-12); // from the cube (second) towards the floor (first)
}

TEST_F(KitScene, PairsBeyondToleranceAreNotReported) {
    addFloor();
    // The gap is 0.002, twice the first tolerance and below the second. The second query also
    // shows that a query may look further than the enlargement given at registration.
    addCube(placement(0, 0, 0.502));
    EXPECT_TRUE(runQuery(scene, kTolerance).pairs.empty());
    EXPECT_EQ(runQuery(scene, 0.003).pairs.size(), 1u);
}

TEST_F(KitScene, FixedPairsAreNeverExamined) {
    addFloor();
    addCube(placement(0, 0, 0.3), true); // sunk into the floor, but both fixed
    addCube(placement(0, 0, 0.0), true);
    KitQuery q = runQuery(scene, kTolerance);
    EXPECT_FALSE(q.overlapping);
    EXPECT_TRUE(q.pairs.empty());
    // Zero candidates shows that such pairs are dropped before any geometry is looked at, not
    // tested and then filtered out of the answer.
    EXPECT_EQ(scene.stats().candidatePairs, 0);
}

struct TouchCase {
    const char* name;
    Placement lower; // a fixed cube on the floor's place; the upper one rests on it
    Placement upper;
    double normal[3]; // expected, from upper (second) towards lower (first)
    // In the upper cube's own coordinates. For FaceOnOffsetFace the shared patch runs from -0.3 to
    // 0.5 in x and from -0.1 to 0.5 in y. Its middle is (0.1, 0.2), and taking away the cube's
    // position (0.2, 0.4) gives (-0.1, -0.2).
    double upperPoint[3];
};

void PrintTo(const TouchCase& c, std::ostream* os) {
    *os << c.name;
}

// KitScene is already a Test, so the parameter comes in through WithParamInterface. TestWithParam
// would bring in a second Test base.
class Touching : public KitScene, public testing::WithParamInterface<TouchCase> {};

// Bodies placed exactly against each other touch: a pair at distance 0 with the faces' normal,
// pushed at the middle of the shared patch; never an overlap.
TEST_P(Touching, IsAPairAtDistanceZeroNotAnOverlap) {
    const TouchCase& c = GetParam();
    addCube(c.lower, true);
    addCube(c.upper);
    KitQuery q = runQuery(scene, kTolerance);
    ASSERT_FALSE(q.overlapping);
    ASSERT_EQ(q.pairs.size(), 1u);
    const KitPair& p = q.pairs[0];
    // Compared exactly: touching has to give a true 0, not a tiny rounding remainder of either
    // sign.
    EXPECT_EQ(p.distance, 0.0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p.normal[k], c.normal[k], 1e-9) << k;
        EXPECT_NEAR(p.pointSecond[k], c.upperPoint[k], 1e-9) << k;
    }
    // At distance 0 both points must be the same place in the world, though each is given in its
    // own object's coordinates.
    double wFirst[3], wSecond[3];
    toWorld(c.lower, p.pointFirst, wFirst);
    toWorld(c.upper, p.pointSecond, wSecond);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(wFirst[k], wSecond[k], 1e-9);
    EXPECT_EQ(scene.stats().touchingPairs, 1);
}

// Distance from the centre of a unit cube to the middle of an edge, about 0.7071. A cube turned by
// 45 degrees and raised by this much rests on that edge.
const double kHalfDiagonal = std::sqrt(0.5);

INSTANTIATE_TEST_SUITE_P(Placements, Touching,
                         testing::Values(TouchCase{"FaceOnAlignedFace",
                                                   placement(0.3, 0.2, 0.5),
                                                   placement(0.3, 0.2, 1.5),
                                                   {0, 0, -1},
                                                   {0, 0, -0.5}},
                                         TouchCase{"FaceOnOffsetFace",
                                                   placement(0, 0, 0.5),
                                                   placement(0.2, 0.4, 1.5),
                                                   {0, 0, -1},
                                                   {-0.1, -0.2, -0.5}},
                                         TouchCase{"FaceOnTurnedFace",
                                                   placement(0, 0, 0.5),
                                                   placement(0, 0, 1.5, 0, 0, 1, 0.3),
                                                   {0, 0, -1},
                                                   {0, 0, -0.5}},
                                         TouchCase{
                                             "EdgeOnFace",
                                             placement(0, 0, 0.5),
                                             placement(0, 0, 1 + kHalfDiagonal, 1, 0, 0, M_PI / 4),
                                             {0, 0, -1},
                                             {0, -0.5, -0.5}},
                                         TouchCase{"SideBySide",
                                                   placement(0, 0, 0.5),
                                                   placement(1, 0.25, 0.5),
                                                   {-1, 0, 0},
                                                   {-0.5, -0.125, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitScene, FiveCubeStackPlacedFaceToFaceOnlyTouches) {
    addFloor();
    for (int i = 0; i < 5; ++i)
        addCube(placement(0, 0, 0.5 + i));
    KitQuery q = runQuery(scene, kTolerance);
    ASSERT_FALSE(q.overlapping);
    // Each body touches only the next one up: floor and cube 1, cubes 1 and 2, and so on. Bodies
    // further apart are at least a whole cube away.
    ASSERT_EQ(q.pairs.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(q.pairs[i].first, i);
        EXPECT_EQ(q.pairs[i].second, i + 1);
        EXPECT_NEAR(q.pairs[i].normal[2], -1.0, 1e-12);
    }
}

struct OverlapCase {
    const char* name;
    Placement upper; // against a fixed cube at (0, 0, 0.5)
    // Zero stands for a case without a single right answer, where only bounds are checked. In Deep
    // the cubes are 0.1 apart along each axis, so moving out by 0.9 along x, y or z would part
    // them equally well.
    double depth;    // how far it reaches into the fixed cube, straight down
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class Overlapping : public KitScene, public testing::WithParamInterface<OverlapCase> {};

// The overlapping pair comes with what parts it: the normal, the depth along it and a point
// inside both objects. Asked for every pair, the query reports the pairs that do not overlap
// as ever; otherwise it stops at the overlap and reports none.
TEST_P(Overlapping, IsReportedWithNormalDepthAndPointBesideTheNearPairs) {
    const OverlapCase& c = GetParam();
    addCube(placement(0, 0, 0.5), true);
    addCube(c.upper);
    // Its near face is at x = -0.5005 and the fixed cube's at -0.5, a gap of 0.0005. It stays
    // clear of the upper cube, so exactly one near pair is expected.
    addCube(placement(-1.0005, 0, 0.3)); // beside the fixed cube, within the tolerance
    KitQuery q = runQuery(scene, kTolerance);
    EXPECT_TRUE(q.overlapping);
    EXPECT_TRUE(q.pairs.empty());
    // The scene is queried again under the new setting, because the first run kept no pairs to
    // look at.
    scene.setEveryPair(true);
    q = runQuery(scene, kTolerance);
    EXPECT_TRUE(q.overlapping);
    ASSERT_EQ(q.pairs.size(), 1u);
    EXPECT_EQ(q.pairs[0].second, 2);

    int count = 0;
    const int* ids = nullptr;
    const double *depths = nullptr, *points = nullptr, *normals = nullptr;
    // For each overlapping pair there are two identifiers, one depth, three normal components and
    // six point coordinates, the first object's three before the second's. With one pair, indexing
    // from the start of each array is enough.
    scene.Overlapping_Pairs(&count, &ids, &depths, &points, &normals);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 1);
    if (c.depth > 0.0) {
        EXPECT_NEAR(depths[0], c.depth, 1e-9);
        EXPECT_NEAR(normals[2], -1.0, 1e-9); // from the upper cube down into the fixed one
    } else {
        EXPECT_GT(depths[0], 0.0);
        EXPECT_LE(depths[0], 1.0);
        EXPECT_NEAR(std::hypot(normals[0], normals[1], normals[2]), 1.0, 1e-9);
    }
    for (int k = 0; k < 6; ++k) // inside each cube, in its own coordinates
        EXPECT_LE(std::fabs(points[k]), 0.5 + 1e-9) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Placements, Overlapping,
    testing::Values(OverlapCase{"SunkFace", placement(0.3, 0.2, 1.4995), 5e-4},
                    OverlapCase{"SunkAlignedFace", placement(0, 0, 1.4999), 1e-4},
                    OverlapCase{"EdgeIntoFace",
                                placement(0, 0, 0.999 + kHalfDiagonal, 1, 0, 0, M_PI / 4), 1e-3},
                    OverlapCase{"CornerIntoFace",
                                placement(0.2, 0, 1.0 + std::sqrt(0.75) - 1e-4, 1, -1, 0,
                                          std::atan(std::sqrt(2.0))),
                                1e-4},
                    OverlapCase{"Deep", placement(0.1, 0.1, 0.6), 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitScene, PairsComeSortedByIdentifiers) {
    // Registered far from where they end up so the tree's order differs from the ids'.
    addFloor();
    // Since 7 and 12 share no factor, multiplying by 7 modulo 12 later gives each cube a slot of
    // its own: cubes 1, 2, 3 go to slots 0, 7, 2. Slots are 1.0005 apart, which leaves gaps of
    // 0.0005 between neighbours.
    for (int i = 0; i < 12; ++i)
        addCube(placement(100.0 * i, 0, 50));
    for (int i = 0; i < 12; ++i)
        set(i + 1, placement(((i * 7) % 12) * 1.0005 - 6, 0, 0.5005));
    KitQuery q = runQuery(scene, kTolerance);
    ASSERT_FALSE(q.overlapping);
    EXPECT_EQ(q.pairs.size(), 12u + 11u); // each cube on the floor, neighbours in the row
    for (std::size_t i = 1; i < q.pairs.size(); ++i) {
        const KitPair &a = q.pairs[i - 1], &b = q.pairs[i];
        EXPECT_LT(a.first, a.second);
        // The order is strict, so a pair reported twice would fail here as well as one out of
        // place.
        EXPECT_TRUE(a.first < b.first || (a.first == b.first && a.second < b.second));
    }
}

TEST_F(KitScene, NonFiniteTransformationTakesTheObjectOutUntilFiniteAgain) {
    addFloor();
    int cube = addCube(placement(0, 0, 0.2)); // sunk
    ASSERT_TRUE(runQuery(scene, kTolerance).overlapping);

    // Keeps the sunk position and spoils only z. Had the scene gone on using the last good
    // placement, the query below would still find the overlap.
    Placement bad = placement(0, 0, 0.2);
    bad.translation[2] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(scene.Set_Transformation(cube, bad.rotation, bad.translation));
    // The refused call still has an effect: it returns false and also takes the object out of
    // later queries.
    EXPECT_FALSE(scene.inQuery(cube));
    EXPECT_EQ(scene.stats().nonFiniteTransforms, 1);
    KitQuery q = runQuery(scene, kTolerance);
    EXPECT_FALSE(q.overlapping);
    EXPECT_TRUE(q.pairs.empty());

    set(cube, placement(0, 0, 0.5005));
    // A finite transformation is enough to bring the object back under the same identifier, with
    // no new registration.
    EXPECT_TRUE(scene.inQuery(cube));
    EXPECT_EQ(runQuery(scene, kTolerance).pairs.size(), 1u);
    EXPECT_FALSE(scene.Set_Transformation(5, bad.rotation, bad.translation)); // unknown id
}

// Files may hold faces without area; they must neither crash the kit nor spoil the answer.
TEST_F(KitScene, TrianglesWithoutAreaAreHarmless) {
    addFloor();
    KitMesh odd = boxMesh(0.5, 0.5, 0.5);
    // Two of these triangles collapse to the edge between vertices 0 and 1, the third to vertex 2.
    // All three vertices belong to the bottom face, so the degenerate triangles lie right where
    // the contact with the floor is measured.
    odd.triangles.insert(odd.triangles.end(), {0, 0, 1, 0, 1, 1, 2, 2, 2});
    int id = -1;
    ASSERT_TRUE(scene.Add_Object(odd.piece(), &id, false, kTolerance));
    // Covers both a gap of 0.0005 and exact touching, as zero-area triangles offer no usable
    // normal of their own in either case.
    for (double z : {0.5005, 0.5}) {
        set(id, placement(1, 2, z));
        KitQuery q = runQuery(scene, kTolerance);
        ASSERT_FALSE(q.overlapping) << z;
        ASSERT_EQ(q.pairs.size(), 1u) << z;
        EXPECT_NEAR(q.pairs[0].distance, z - 0.5, 1e-12);
        EXPECT_NEAR(q.pairs[0].normal[2], -1.0, 1e-12);
        EXPECT_NEAR(q.pairs[0].pointSecond[2], -0.5, 1e-12);
    }
    set(id, placement(1, 2, 0.49));
    // With the bottom 0.01 below the floor's top, the extra triangles must not hide a real overlap
    // either.
    EXPECT_TRUE(runQuery(scene, kTolerance).overlapping);
}

TEST_F(KitScene, PiecedObjectReportsTheNearPiece) {
    addFloor();
    KitMesh left = boxMesh(0.5, 0.5, 0.5, -1, 0, 0), right = boxMesh(0.5, 0.5, 0.5, 1, 0, 1);
    MeshPiece pieces[] = {left.piece(), right.piece()};
    double enlargements[] = {kTolerance, kTolerance};
    int id = -1;
    ASSERT_TRUE(scene.Add_Pieced_Object(pieces, &id, false, enlargements));
    // Tilt it so the right piece comes down to the floor.
    Placement p = placement(0, 0, 0, 0, 1, 0, M_PI / 2);
    // Rotation by +90 degrees about y maps (x, z) to (z, -x): the right piece's centre (1, 0, 1)
    // goes to (1, 0, -1), the left one's (-1, 0, 0) to (0, 0, 1).
    p.translation[2] = 1.5005;
    set(id, p);
    KitQuery q = runQuery(scene, kTolerance);
    // Only the right piece is near: its centre ends at z = 0.5005, the left one's at 1.5005, whose
    // bottom is then about 1 above the floor.
    ASSERT_EQ(q.pairs.size(), 1u);
    // An object registered as a single mesh counts as piece 0.
    EXPECT_EQ(q.pairs[0].pieceFirst, 0);
    EXPECT_EQ(q.pairs[0].pieceSecond, 1);
    EXPECT_NEAR(q.pairs[0].distance, 0.0005, 1e-12);
    // Points are in the coordinates of the whole object, not of the piece. The turn sends the
    // object's +x downwards, so the lowest face is the one at x = 1 + 0.5.
    EXPECT_NEAR(q.pairs[0].pointSecond[0], 1.5, 1e-12); // the right piece's far side
}

// ---- A pass after an overlapping one ---------------------------------------------------------

// A row of five cubes 0.5 mm apart on x, the last one sunk `last` m into the fourth, every cube
// moved by `shift` m on y so that no pair's answer is of a placement measured before.
struct Row {
    CollisionScene scene;
    std::vector<int> ids;

    Row(int threads, bool reuse) {
        scene.setThreads(threads);
        scene.setPairReuse(reuse);
        scene.setShareFrom(0.0); // with threads, every query shared among them
        KitMesh mesh = boxMesh(0.5, 0.5, 0.5);
        for (int i = 0; i < 5; ++i) {
            int id = -1;
            EXPECT_TRUE(scene.Add_Object(mesh.piece(), &id, false, kTolerance));
            ids.push_back(id);
        }
    }
    // The query, with the pairs it measured afresh.
    KitQuery place(double last, double shift, long long* measured) {
        for (int i = 0; i < 5; ++i) {
            const double x = i < 4 ? 1.0005 * i : 1.0005 * 3 + 1.0 - last;
            const Placement p = placement(x, shift, 0.0);
            scene.Set_Transformation(ids[i], p.rotation, p.translation);
        }
        const long long before = scene.stats().narrowPhaseRuns;
        KitQuery q = runQuery(scene, kTolerance);
        *measured = scene.stats().narrowPhaseRuns - before;
        return q;
    }
    std::pair<int, int> overlap() const {
        int count = 0;
        const int* pair = nullptr;
        scene.Overlapping_Pairs(&count, &pair, nullptr, nullptr, nullptr);
        EXPECT_EQ(count, 1);
        return count == 1 ? std::pair{pair[0], pair[1]} : std::pair{-1, -1};
    }
};

TEST(HalvedWorldPass, MeasuresTheLastOverlapFirstAndTheRestOnlyWithoutIt) {
    struct Case {
        int threads;
        bool reuse; // off: a query with nothing moved measures again
    };
    for (Case c : {Case{1, true}, {4, true}, {1, false}}) {
        SCOPED_TRACE(c.threads);
        SCOPED_TRACE(c.reuse);
        Row row(c.threads, c.reuse);
        long long measured = 0;
        // The first query meets the overlap last, in the pairs' order.
        EXPECT_TRUE(row.place(0.2, 0.0, &measured).overlapping);
        EXPECT_EQ(measured, 4);
        EXPECT_EQ(row.overlap(), std::pair(row.ids[3], row.ids[4]));
        // Halved: still overlapping, and that pair alone is measured.
        EXPECT_TRUE(row.place(0.1, 0.001, &measured).overlapping);
        EXPECT_EQ(measured, 1);
        EXPECT_EQ(row.overlap(), std::pair(row.ids[3], row.ids[4]));
        // Asked again with nothing moved: the same answer.
        EXPECT_TRUE(row.place(0.1, 0.001, &measured).overlapping);
        EXPECT_EQ(measured, c.reuse ? 0 : 1);
        EXPECT_EQ(row.overlap(), std::pair(row.ids[3], row.ids[4]));
        // Halved again, apart: every pair is looked at once, and the answers are those of a
        // query of these placements with no overlap before it.
        const KitQuery apart = row.place(-0.0005, 0.002, &measured);
        EXPECT_FALSE(apart.overlapping);
        EXPECT_EQ(measured, 4);
        Row fresh(c.threads, c.reuse);
        const KitQuery expected = fresh.place(-0.0005, 0.002, &measured);
        ASSERT_EQ(apart.pairs.size(), 4u);
        ASSERT_EQ(expected.pairs.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(apart.pairs[i].second, expected.pairs[i].second);
            EXPECT_EQ(apart.pairs[i].distance, expected.pairs[i].distance);
        }
    }
}

} // namespace
