// A crowd of objects in one spot has pairs as the square of its number: the query must stay
// bounded in memory and time, say the objects overlap, and recover once they spread out.
#include "collision/collision_scene.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/collision/kit_meshes.h"

namespace {

constexpr double kTolerance = 0.001;

void place(CollisionScene& scene, int id, double x, double y) {
    const double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double translation[3] = {x, y, 0};
    ASSERT_TRUE(scene.Set_Transformation(id, rotation, translation));
}

TEST(CrowdedQuery, MeasuresNothingSaysOverlapAndRecoversWhenTheCrowdSpreads) {
    // Just enough objects for their pairs to pass the bound.
    const int objects = static_cast<int>(std::sqrt(2.0 * MaxQueryPairs)) + 2;
    const KitMesh cube = boxMesh(0.5, 0.5, 0.5);
    for (const bool broadPhase : {true, false}) {
        SCOPED_TRACE(broadPhase ? "broad phase" : "every pair");
        CollisionScene scene(broadPhase);
        for (int i = 0; i < objects; ++i) {
            int id = -1;
            ASSERT_TRUE(scene.Add_Object(cube.piece(), &id, false, kTolerance));
            place(scene, id, 0, 0);
        }
        int pairs = -1, overlaps = -1;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(scene.Query_Contact_Determination(kTolerance, &pairs, nullptr, nullptr, nullptr,
                                                      nullptr));
        scene.setEveryPair(true);
        EXPECT_TRUE(scene.Query_Contact_Determination(kTolerance, &pairs, nullptr, nullptr, nullptr,
                                                      nullptr));
        const std::string said = testing::internal::GetCapturedStderr();
        scene.Overlapping_Pairs(&overlaps, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(pairs, 0);
        EXPECT_EQ(overlaps, 0);
        EXPECT_EQ(scene.stats().crowdedQueries, 2);
        EXPECT_EQ(scene.stats().narrowPhaseRuns, 0);
        // Said once, not at every query.
        EXPECT_EQ(said.find("collision kit: more than"), 0u) << said;
        EXPECT_EQ(said.find("collision kit", 1), std::string::npos) << said;

        // In a row, each touching the next: every neighbour pair is reported again. (Without
        // the broad phase every pair is a candidate wherever the objects are.)
        if (!broadPhase)
            continue;
        for (int i = 0; i < objects; ++i)
            place(scene, i, 1.0005 * i, 0);
        EXPECT_FALSE(scene.Query_Contact_Determination(kTolerance, &pairs, nullptr, nullptr,
                                                       nullptr, nullptr));
        EXPECT_EQ(pairs, objects - 1);
        EXPECT_EQ(scene.stats().crowdedQueries, 2);
    }
}

} // namespace
