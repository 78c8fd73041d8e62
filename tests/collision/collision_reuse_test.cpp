// Reusing a pair's last result, the broad phase and the number of threads must not change what
// the query says.
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "collision/collision_scene.h"
#include "tests/collision/kit_meshes.h"

namespace {

constexpr double kTolerance = 0.001;
constexpr int kRows = 5, kColumns = 6;

// A floor and a grid of cubes a little apart, on it and on each other's sides, so that most
// pairs are near and some overlap now and then. Cubes of `cells` x `cells` squares a face
// have enough triangles to be searched through their trees.
struct Pile {
    Pile(bool broadPhase, bool reuse, int threads = 1, int cells = 1)
        : scene(broadPhase), cube(gridBoxMesh(0.5, 0.5, 0.5, cells)) {
        scene.setPairReuse(reuse);
        scene.setThreads(threads);
        scene.setShareFrom(0.0); // however small the query, the threads share it
        int id = -1;
        EXPECT_TRUE(scene.Add_Object(floor.piece(), &id, true, kTolerance));
        Placement f = placement(0, 0, -0.5);
        scene.Set_Transformation(id, f.rotation, f.translation);
        for (int i = 0; i < kRows * kColumns; ++i)
            EXPECT_TRUE(scene.Add_Object(cube.piece(), &id, false, kTolerance));
    }
    CollisionScene scene;
    KitMesh floor = boxMesh(10, 10, 0.5);
    KitMesh cube;
};

void expectSame(const KitQuery& a, const KitQuery& b) {
    ASSERT_EQ(a.overlapping, b.overlapping);
    ASSERT_EQ(a.pairs.size(), b.pairs.size());
    for (std::size_t i = 0; i < a.pairs.size(); ++i) {
        const KitPair &x = a.pairs[i], &y = b.pairs[i];
        EXPECT_EQ(x.first, y.first);
        EXPECT_EQ(x.second, y.second);
        EXPECT_EQ(x.pieceFirst, y.pieceFirst);
        EXPECT_EQ(x.pieceSecond, y.pieceSecond);
        // Bit for bit: the simulation must not depend on how the kit found its answer.
        EXPECT_EQ(std::memcmp(&x.distance, &y.distance, sizeof x.distance), 0);
        EXPECT_EQ(std::memcmp(x.pointFirst, y.pointFirst, sizeof x.pointFirst), 0);
        EXPECT_EQ(std::memcmp(x.pointSecond, y.pointSecond, sizeof x.pointSecond), 0);
        EXPECT_EQ(std::memcmp(x.normal, y.normal, sizeof x.normal), 0);
    }
}

// A query after nothing moved (a pile asleep) may skip looking at its pairs, but must answer
// and count as one that looks: the counts feed the status display and the benchmarks.
TEST(CollisionSceneRepeat, AQueryAfterNothingMovedAnswersAndCountsAsOneThatLooks) {
    struct Case {
        const char* what;
        bool everyPair;
        bool sunk; // one cube set into the floor: the query stops at that overlap
    };
    for (Case c : {Case{"near pairs", false, false},
                   {"cut short by an overlap", false, true},
                   {"every pair, one overlapping", true, true}}) {
        SCOPED_TRACE(c.what);
        Pile repeating(true, true, 2), looking(true, true, 2);
        for (Pile* pile : {&repeating, &looking}) {
            pile->scene.setEveryPair(c.everyPair);
            for (int i = 0; i < kRows * kColumns; ++i) {
                const double z = c.sunk && i == 7 ? 0.4995 : 0.5004;
                Placement p = placement((i % kColumns) * 1.0008, (i / kColumns) * 1.0008, z);
                pile->scene.Set_Transformation(i + 1, p.rotation, p.translation);
            }
        }
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(round);
            if (round == 3) { // one cube moves between the repeats, then all stays still
                Placement p = placement(3 * 1.0008, 0, 0.5002, 0, 0, 1, 1e-4);
                for (Pile* pile : {&repeating, &looking})
                    pile->scene.Set_Transformation(4, p.rotation, p.translation);
            }
            // A setting changed and changed back: the query looks.
            looking.scene.setPairReuse(false);
            looking.scene.setPairReuse(true);
            expectSame(runQuery(repeating.scene, kTolerance), runQuery(looking.scene, kTolerance));
            const CollisionStats &a = repeating.scene.stats(), &b = looking.scene.stats();
            EXPECT_EQ(a.queries, b.queries);
            EXPECT_EQ(a.candidatePairs, b.candidatePairs);
            EXPECT_EQ(a.narrowPhaseRuns, b.narrowPhaseRuns);
            EXPECT_EQ(a.reusedResults, b.reusedResults);
            EXPECT_EQ(a.touchingPairs, b.touchingPairs);
        }
        EXPECT_GT(repeating.scene.stats().reusedResults, 0);
    }
}

class CollisionSceneResults : public testing::TestWithParam<int> {};

TEST_P(CollisionSceneResults, SameWithAndWithoutReuseBroadPhaseAndThreads) {
    const int cells = GetParam();
    Pile reference(false, false, 1, cells), reusing(true, true, 1, cells),
        tree(true, false, 1, cells), threaded(true, true, 8, cells);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0), chance(0.0, 1.0);
    std::vector<Placement> placements(kRows * kColumns);
    for (int i = 0; i < kRows * kColumns; ++i)
        placements[i] = placement((i % kColumns) * 1.0008, (i / kColumns) * 1.0008, 0.5005);

    int overlaps = 0, queries = 120;
    for (int q = 0; q < queries; ++q) {
        // A few cubes move per query, now and then one sinks into the floor; the rest keep
        // their transformations bit for bit, as in a pass repeated after impulses on some
        // bodies.
        for (int i = 0; i < kRows * kColumns; ++i) {
            if (q > 0 && chance(rng) > 0.2)
                continue;
            double x = (i % kColumns) * 1.0008 + 2e-4 * u(rng);
            double y = (i / kColumns) * 1.0008 + 2e-4 * u(rng);
            double z = chance(rng) < 0.005 ? 0.4995 : 0.5004 + 3e-4 * u(rng);
            double ax = u(rng), ay = u(rng), az = u(rng);
            placements[i] = placement(x, y, z, ax, ay, az, 1e-4 * u(rng));
            for (Pile* pile : {&reference, &reusing, &tree, &threaded})
                pile->scene.Set_Transformation(i + 1, placements[i].rotation,
                                               placements[i].translation);
        }
        // Sometimes with a slightly different reach, which old results must not survive.
        double tolerance = q % 40 == 39 ? 0.0009 : kTolerance;
        KitQuery expected = runQuery(reference.scene, tolerance);
        SCOPED_TRACE(q);
        expectSame(runQuery(reusing.scene, tolerance), expected);
        expectSame(runQuery(tree.scene, tolerance), expected);
        expectSame(runQuery(threaded.scene, tolerance), expected);
        overlaps += expected.overlapping;
    }
    EXPECT_GT(overlaps, 0);
    EXPECT_LT(overlaps, queries / 2);
    EXPECT_GT(reusing.scene.stats().reusedResults, reusing.scene.stats().narrowPhaseRuns);
    EXPECT_EQ(tree.scene.stats().reusedResults, 0);
    // Threads keep the very records one thread keeps, so they reuse the same ones later.
    EXPECT_EQ(threaded.scene.stats().reusedResults, reusing.scene.stats().reusedResults);
    EXPECT_EQ(threaded.scene.stats().narrowPhaseRuns, reusing.scene.stats().narrowPhaseRuns);
    EXPECT_GT(threaded.scene.stats().sharedQueries, 0);
    // The tree looks only at neighbours: far fewer pairs than all of them.
    EXPECT_LT(tree.scene.stats().candidatePairs * 3, reference.scene.stats().candidatePairs);
}

// One square a face: the triangles are scanned pair by pair; two: through the trees.
INSTANTIATE_TEST_SUITE_P(Meshes, CollisionSceneResults, testing::Values(1, 2));

// Cubes that slide across the tops of the others change neighbours from query to query, leave
// the boxes the broad phase's tree holds for them and now and then run into each other: the
// tree's pairs must follow them, and the pairs that come and go must not leave old answers
// behind.
TEST_P(CollisionSceneResults, SameWhileCubesSlideOverTheOthers) {
    const int cells = GetParam();
    Pile reference(false, false, 1, cells), reusing(true, true, 1, cells),
        threaded(true, true, 8, cells);
    for (int i = 0; i < kRows * kColumns; ++i) {
        Placement p = placement((i % kColumns) * 1.0008, (i / kColumns) * 1.0008, 0.5005);
        for (Pile* pile : {&reference, &reusing, &threaded})
            pile->scene.Set_Transformation(i + 1, p.rotation, p.translation);
    }
    int overlaps = 0, near = 0, queries = 150;
    for (int q = 0; q < queries; ++q) {
        // One cube of each row slides along it on top of the others, back and forth at a
        // speed of its own (m per query), just within reach of the cubes below; now and then
        // one sinks into them.
        for (int row = 0; row < kRows; ++row) {
            const int i = row * kColumns + row % kColumns;
            const double speed = 0.02 + 0.01 * row;
            const double x = 2.5 + 2.6 * std::sin(speed * q + row);
            const double z = (q + 7 * row) % 40 == 39 ? 1.4995 : 1.5008;
            Placement p = placement(x, row * 1.0008, z);
            for (Pile* pile : {&reference, &reusing, &threaded})
                pile->scene.Set_Transformation(i + 1, p.rotation, p.translation);
        }
        KitQuery expected = runQuery(reference.scene, kTolerance);
        SCOPED_TRACE(q);
        expectSame(runQuery(reusing.scene, kTolerance), expected);
        expectSame(runQuery(threaded.scene, kTolerance), expected);
        overlaps += expected.overlapping;
        near += !expected.pairs.empty();
    }
    EXPECT_GT(overlaps, 0);
    EXPECT_GT(near, queries / 2);
    EXPECT_LT(overlaps, queries / 2);
}

TEST(CollisionSceneThreads, ClampedToWhatTheMachineCanUse) {
    CollisionScene scene;
    EXPECT_EQ(scene.threads(), defaultKitThreads());
    EXPECT_GE(defaultKitThreads(), 1);
    for (auto [asked, kept] :
         {std::pair{0, 1}, {-3, 1}, {3, 3}, {MaxKitThreads + 1, MaxKitThreads}}) {
        scene.setThreads(asked);
        EXPECT_EQ(scene.threads(), kept) << asked;
    }
}

} // namespace
