// The kit's mesh model against FCL's own mesh model built from the same pieces: the kit's
// searches were written and checked over FCL's tree, so every node must come out the same,
// bit for bit, whatever the mesh and however many threads build it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcl/geometry/bvh/BVH_model.h>
#include <oneapi/tbb/global_control.h>

#include "collision/mesh_model.h"
#include "kit_meshes.h"

namespace {

std::shared_ptr<fcl::BVHModel<fcl::AABBd>> fclModel(const std::vector<MeshPiece>& pieces) {
    auto model = std::make_shared<fcl::BVHModel<fcl::AABBd>>();
    model->beginModel();
    for (const MeshPiece& p : pieces) {
        std::vector<fcl::Vector3d> points;
        for (int i = 0; i < p.vertexCount; ++i)
            points.emplace_back(p.vertices[3 * i], p.vertices[3 * i + 1], p.vertices[3 * i + 2]);
        std::vector<fcl::Triangle> triangles;
        for (int i = 0; i < p.triangleCount; ++i)
            triangles.emplace_back(p.triangles[3 * i], p.triangles[3 * i + 1],
                                   p.triangles[3 * i + 2]);
        model->addSubModel(points, triangles);
    }
    model->endModel();
    model->computeLocalAABB();
    return model;
}

bool sameBits(const fcl::Vector3d& a, const fcl::Vector3d& b) {
    return std::memcmp(a.data(), b.data(), 3 * sizeof(double)) == 0;
}

// A mesh whose triangles all have one centroid, so that no split separates them and FCL falls
// back to halving; with corners at 0 and -0 in either order, where only the first of equal
// bounds may stay.
KitMesh coincidentMesh(int triangles) {
    KitMesh m;
    m.vertices = {0.0, -0.0, 1.0, -0.0, 0.0, -1.0, 1.0, 1.0, 0.0, -1.0, -1.0, -0.0};
    for (int i = 0; i < triangles; ++i)
        m.triangles.insert(m.triangles.end(), {i % 4, (i + 1) % 4, (i + 2) % 4});
    return m;
}

// Points scattered on a sphere by a fixed sequence, joined in a fan: uneven splits at every
// level, corners with every sign.
KitMesh scatteredMesh(int triangles) {
    KitMesh m;
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return ((state >> 8) & 0xffff) / 32768.0 - 1.0;
    };
    for (int i = 0; i < triangles + 2; ++i) {
        const double x = next(), y = next(), z = next();
        const double n = std::sqrt(x * x + y * y + z * z) + 1e-9;
        m.vertices.insert(m.vertices.end(), {x / n, y / n, z / n});
    }
    for (int i = 0; i < triangles; ++i)
        m.triangles.insert(m.triangles.end(), {0, i + 1, i + 2});
    return m;
}

struct ModelCase {
    std::string name;
    std::vector<KitMesh> pieces;
    int threads; // 0: as many as the build takes
    friend void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }
};

class SameTreeAsFcl : public testing::TestWithParam<ModelCase> {};

TEST_P(SameTreeAsFcl, NodeForNode) {
    const ModelCase& c = GetParam();
    std::vector<MeshPiece> pieces;
    for (const KitMesh& m : c.pieces)
        pieces.push_back(m.piece());
    std::unique_ptr<tbb::global_control> limit;
    if (c.threads > 0)
        limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                      c.threads);
    // Every mesh through the threads, however small: only big subtrees are shared out.
    const int threadedBefore = std::exchange(kit::threadedBuildFrom, 1);
    const kit::MeshModel ours(pieces);
    kit::threadedBuildFrom = threadedBefore;
    limit.reset();
    const auto theirs = fclModel(pieces);

    ASSERT_EQ(ours.num_vertices, theirs->num_vertices);
    ASSERT_EQ(ours.num_tris, theirs->num_tris);
    for (int i = 0; i < ours.num_vertices; ++i)
        ASSERT_TRUE(sameBits(ours.vertices[i], theirs->vertices[i])) << "vertex " << i;
    for (int i = 0; i < ours.num_tris; ++i) {
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(ours.tri_indices[i][k], theirs->tri_indices[i][k]) << "triangle " << i;
    }
    ASSERT_EQ(ours.getNumBVs(), theirs->getNumBVs());
    for (int i = 0; i < ours.getNumBVs(); ++i) {
        const fcl::BVNode<fcl::AABBd>& a = ours.getBV(i);
        const fcl::BVNode<fcl::AABBd>& b = theirs->getBV(i);
        ASSERT_EQ(a.first_child, b.first_child) << "node " << i;
        ASSERT_EQ(a.first_primitive, b.first_primitive) << "node " << i;
        ASSERT_EQ(a.num_primitives, b.num_primitives) << "node " << i;
        ASSERT_TRUE(sameBits(a.bv.min_, b.bv.min_) && sameBits(a.bv.max_, b.bv.max_))
            << "node " << i;
    }
    EXPECT_TRUE(sameBits(ours.aabb_local.min_, theirs->aabb_local.min_));
    EXPECT_TRUE(sameBits(ours.aabb_local.max_, theirs->aabb_local.max_));
    EXPECT_TRUE(sameBits(ours.aabb_center, theirs->aabb_center));
    EXPECT_EQ(ours.aabb_radius, theirs->aabb_radius);
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, SameTreeAsFcl,
    testing::Values(ModelCase{"OneTriangle", {coincidentMesh(1)}, 0},
                    ModelCase{"Cube", {boxMesh(0.5, 1, 2)}, 0},
                    ModelCase{"CoincidentCentroids", {coincidentMesh(50)}, 0},
                    ModelCase{"Scattered", {scatteredMesh(3000)}, 0},
                    // Large enough for the subtrees to be built on several threads, and on one.
                    ModelCase{"BigGridBox", {gridBoxMesh(1, 2, 3, 45)}, 0},
                    ModelCase{"BigGridBoxOneThread", {gridBoxMesh(1, 2, 3, 45)}, 1},
                    ModelCase{"BigScattered", {scatteredMesh(30000)}, 0},
                    ModelCase{"Pieces",
                              {gridBoxMesh(1, 1, 1, 30), boxMesh(0.5, 0.5, 0.5, 3, 0, 0),
                               gridBoxMesh(1, 1, 1, 30, -3, 0, 0)},
                              0}),
    [](const testing::TestParamInfo<ModelCase>& info) { return info.param.name; });

} // namespace
