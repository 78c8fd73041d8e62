// The kit's pair results against FCL's own answers for the same meshes and placements.
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <fcl/geometry/bvh/BVH_model.h>
#include <fcl/math/bv/OBBRSS.h>
#include <fcl/narrowphase/collision.h>
#include <fcl/narrowphase/collision_object.h>
#include <fcl/narrowphase/distance.h>
#include <gtest/gtest.h>

#include "collision/collision_scene.h"
#include "collision/triangle_pairs.h"
#include "tests/collision/kit_meshes.h"

namespace {

using Model = fcl::BVHModel<fcl::OBBRSSd>;

// Joins the pieces into one FCL mesh. Triangle indices stay local to their piece, as addSubModel
// shifts them past the vertices already present. The triangles are numbered on from piece to piece
// in the given order, which pieceOf relies on to turn FCL's answer back into a piece. endModel
// builds the tree, so the model can be queried only after it.
std::shared_ptr<Model> fclModel(const std::vector<KitMesh>& pieces) {
    auto model = std::make_shared<Model>();
    model->beginModel();
    for (const KitMesh& m : pieces) {
        std::vector<fcl::Vector3d> points;
        for (std::size_t i = 0; i < m.vertices.size(); i += 3)
            points.emplace_back(m.vertices[i], m.vertices[i + 1], m.vertices[i + 2]);
        std::vector<fcl::Triangle> triangles;
        for (std::size_t i = 0; i < m.triangles.size(); i += 3)
            triangles.emplace_back(m.triangles[i], m.triangles[i + 1], m.triangles[i + 2]);
        model->addSubModel(points, triangles);
    }
    model->endModel();
    return model;
}

// The nine rotation values are in row order, which is how Eigen's << fills a matrix. Starting from
// Identity sets the last row of the transform, which the two assignments leave alone.
fcl::Transform3d fclTransform(const Placement& p) {
    fcl::Matrix3d r;
    r << p.rotation[0], p.rotation[1], p.rotation[2], p.rotation[3], p.rotation[4], p.rotation[5],
        p.rotation[6], p.rotation[7], p.rotation[8];
    fcl::Transform3d t = fcl::Transform3d::Identity();
    t.linear() = r;
    t.translation() = fcl::Vector3d(p.translation[0], p.translation[1], p.translation[2]);
    return t;
}

// Draws a position within spread on each axis, a rotation axis and an angle of up to half a turn
// either way. A spread of 0 leaves the object at the origin, only turned.
Placement randomPlacement(std::mt19937& rng, double spread) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    return placement(spread * u(rng), spread * u(rng), spread * u(rng), u(rng), u(rng), u(rng),
                     M_PI * u(rng));
}

// Object "one": a single off-centre box. Object "many": three boxes of different sizes
// side by side, registered as one pieced object.
struct Bodies {
    std::vector<KitMesh> one = {boxMesh(0.5, 0.3, 0.7, 0.1, 0.2, -0.1)};
    // The sizes are half extents, so along x the pieces cover -0.8 to -0.4, -0.3 to 0.3 and 0.5 to
    // 0.7 and do not touch.
    std::vector<KitMesh> many = {boxMesh(0.2, 0.2, 0.2, -0.6, 0, 0), boxMesh(0.3, 0.1, 0.4),
                                 boxMesh(0.1, 0.3, 0.2, 0.6, 0.1, 0.3)};
};

// Takes the call that suits the number of pieces, so both ways of registering are covered. The
// enlargement of 0.3 equals the tolerance the test queries with. The id starts at -1, which the
// caller's check for 0 or 1 would reject.
int add(CollisionScene& scene, const std::vector<KitMesh>& pieces) {
    int id = -1;
    if (pieces.size() == 1) {
        EXPECT_TRUE(scene.Add_Object(pieces[0].piece(), &id, false, 0.3));
    } else {
        std::vector<MeshPiece> p;
        for (const KitMesh& m : pieces)
            p.push_back(m.piece());
        std::vector<double> enlargements(p.size(), 0.3);
        EXPECT_TRUE(scene.Add_Pieced_Object(p, &id, false, enlargements));
    }
    return id;
}

// Takes whole pieces off the triangle's number until it falls inside one. With pieces of 12
// triangles, 30 becomes 18, then 6, which lies in piece 2. The number must be below the total, as
// the loop does not look for the end of the list.
int pieceOf(const std::vector<KitMesh>& pieces, int triangle) {
    int piece = 0;
    while (triangle >= static_cast<int>(pieces[piece].triangles.size() / 3)) {
        triangle -= static_cast<int>(pieces[piece].triangles.size() / 3);
        ++piece;
    }
    return piece;
}

// (pieced object first, search the trees even for these small meshes)
class AgainstFcl : public testing::TestWithParam<std::tuple<bool, bool>> {
  protected:
    // scanLimit is shared by the whole process, so its value is kept here and put back in TearDown
    // for the tests that follow.
    void SetUp() override {
        oldLimit_ = kit::scanLimit;
        if (std::get<1>(GetParam()))
            kit::scanLimit = 0;
    }
    void TearDown() override { kit::scanLimit = oldLimit_; }

  private:
    long long oldLimit_ = 0;
};

// Random placements of both objects, within a reach of 0.3 about half of the time.
TEST_P(AgainstFcl, DistancePointsNormalAndPieceAgree) {
    const bool piecedFirst = std::get<0>(GetParam());
    const double tolerance = 0.3;
    Bodies bodies;
    const std::vector<KitMesh>& firstMeshes = piecedFirst ? bodies.many : bodies.one;
    const std::vector<KitMesh>& secondMeshes = piecedFirst ? bodies.one : bodies.many;
    CollisionScene scene;
    ASSERT_EQ(add(scene, firstMeshes), 0);
    ASSERT_EQ(add(scene, secondMeshes), 1);
    fcl::CollisionObjectd fclFirst(fclModel(firstMeshes)), fclSecond(fclModel(secondMeshes));

    std::mt19937 rng(20240611);
    int near = 0, apart = 0, overlapping = 0;
    for (int trial = 0; trial < 400; ++trial) {
        Placement p0 = randomPlacement(rng, 2.0);
        Placement p1 = randomPlacement(rng, 0.0); // turned anyhow, then moved near p0
        Placement offset = randomPlacement(rng, 1.3);
        // Only the offset's translation is used. It puts p1 within 1.3 of p0 on each axis, close
        // enough for overlaps and near misses to be common.
        for (int k = 0; k < 3; ++k)
            p1.translation[k] = p0.translation[k] + offset.translation[k];
        ASSERT_TRUE(scene.Set_Transformation(0, p0.rotation, p0.translation));
        ASSERT_TRUE(scene.Set_Transformation(1, p1.rotation, p1.translation));
        fclFirst.setTransform(fclTransform(p0));
        fclSecond.setTransform(fclTransform(p1));

        fcl::CollisionRequestd collideRequest;
        fcl::CollisionResultd collideResult;
        fcl::collide(&fclFirst, &fclSecond, collideRequest, collideResult);
        // The true asks FCL for the nearest points as well, which are compared below.
        fcl::DistanceRequestd distanceRequest(true);
        fcl::DistanceResultd distance;
        fcl::distance(&fclFirst, &fclSecond, distanceRequest, distance);

        KitQuery q = runQuery(scene, tolerance);
        SCOPED_TRACE(trial);
        // Overlap is settled first, because nearest points mean nothing for meshes that intersect.
        if (collideResult.isCollision()) {
            ++overlapping;
            EXPECT_TRUE(q.overlapping);
            continue;
        }
        ASSERT_FALSE(q.overlapping);
        if (distance.min_distance > tolerance) {
            ++apart;
            EXPECT_TRUE(q.pairs.empty());
            continue;
        }
        ++near;
        // The two objects give one result between them, however many pieces they have.
        ASSERT_EQ(q.pairs.size(), 1u);
        const KitPair& pair = q.pairs[0];
        EXPECT_EQ(pair.first, 0);
        EXPECT_EQ(pair.second, 1);
        EXPECT_NEAR(pair.distance, distance.min_distance, 1e-9);
        double onFirst[3], onSecond[3];
        // The kit gives each point in its own object's coordinates, so each is moved by its own
        // placement before it is compared with FCL's.
        toWorld(p0, pair.pointFirst, onFirst);
        toWorld(p1, pair.pointSecond, onSecond);
        double gap = 0.0;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(onFirst[k], distance.nearest_points[0][k], 1e-9);
            EXPECT_NEAR(onSecond[k], distance.nearest_points[1][k], 1e-9);
            gap += (onFirst[k] - onSecond[k]) * (onFirst[k] - onSecond[k]);
        }
        gap = std::sqrt(gap);
        EXPECT_NEAR(gap, distance.min_distance, 1e-9); // the points are in the right frames
        // The normal has unit length and points from the second object towards the first.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pair.normal[k], (onFirst[k] - onSecond[k]) / gap, 1e-9);
        // b1 and b2 are triangle numbers in the joined models.
        EXPECT_EQ(pair.pieceFirst, pieceOf(firstMeshes, static_cast<int>(distance.b1)));
        EXPECT_EQ(pair.pieceSecond, pieceOf(secondMeshes, static_cast<int>(distance.b2)));
    }
    // Every kind of answer was exercised.
    EXPECT_GT(near, 40);
    EXPECT_GT(apart, 40);
    EXPECT_GT(overlapping, 40);
}

INSTANTIATE_TEST_SUITE_P(OrderAndSearch, AgainstFcl,
                         testing::Combine(testing::Bool(), testing::Bool()), [](const auto& info) {
                             // For example, (true, false) is named PiecedFirstScan.
                             return std::string(std::get<0>(info.param) ? "PiecedFirst"
                                                                        : "PiecedSecond") +
                                    (std::get<1>(info.param) ? "Trees" : "Scan");
                         });

} // namespace
