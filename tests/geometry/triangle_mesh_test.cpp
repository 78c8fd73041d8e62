/*
 * Checks computeTrianglePlanes on a small tetrahedron whose planes can be worked out by hand. Each
 * test builds its own mesh, so it may move vertices or spoil indices freely, and compares the
 * results with kNormals, which follows the order of the faces. Planes are stored per triangle, so
 * they must be computed again after an edit.
 */
#include "geometry/triangle_mesh.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TriangleMesh tetrahedron() {
    TriangleMesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    mesh.triangles.resize(4);
    // Seen from outside, corners run counter-clockwise, so the cross product of the edges points
    // outward: {0, 2, 1} gives (0,1,0) x (1,0,0) = (0,0,-1).
    const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k) {
            mesh.triangles[i].indices[k] = faces[i][k];
        }
    }
    return mesh;
}

const float kR = 1.0f / std::sqrt(3.0f);
const Vec3 kNormals[4] = {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, {kR, kR, kR}};

TEST(ComputeTrianglePlanes, OutwardUnitNormalsOfATetrahedron) {
    TriangleMesh mesh = tetrahedron();
    mesh.computeTrianglePlanes();
    // The offset is -dot(normal, corner): -kR for the slanted face through (1,0,0), zero for the
    // three through the origin.
    const float offsets[4] = {0, 0, 0, -kR};
    for (int i = 0; i < 4; ++i) {
        const Triangle& t = mesh.triangles[i];
        EXPECT_NEAR(t.normal.x, kNormals[i].x, 1e-6f) << i;
        EXPECT_NEAR(t.normal.y, kNormals[i].y, 1e-6f) << i;
        EXPECT_NEAR(t.normal.z, kNormals[i].z, 1e-6f) << i;
        EXPECT_NEAR(t.offset, offsets[i], 1e-6f) << i;
    }
}

TEST(ComputeTrianglePlanes, MovingTheMeshChangesOnlyOffsets) {
    TriangleMesh mesh = tetrahedron();
    mesh.computeTrianglePlanes();
    const Vec3 shift{1, 2, 3};
    for (Vec3& v : mesh.vertices) {
        vec3AddTo(&v, &shift);
    }
    mesh.computeTrianglePlanes();
    for (int i = 0; i < 4; ++i) {
        const Triangle& t = mesh.triangles[i];
        const Vec3& p0 = mesh.vertices[t.indices[0]];
        EXPECT_NEAR(t.normal.x, kNormals[i].x, 1e-6f) << i;
        EXPECT_NEAR(t.normal.y, kNormals[i].y, 1e-6f) << i;
        EXPECT_NEAR(t.normal.z, kNormals[i].z, 1e-6f) << i;
        // Face 3 now starts at (2,2,3), so its offset becomes -7 * kR.
        EXPECT_NEAR(t.offset, -vec3Dot(&kNormals[i], &p0), 1e-5f) << i;
    }
}

TEST(ComputeTrianglePlanes, DegenerateOrDanglingFacesGetNoFinitePlane) {
    TriangleMesh mesh = tetrahedron();
    mesh.triangles[1].indices[2] = 1;  // zero area
    mesh.triangles[2].indices[1] = 4;  // past the vertex array
    mesh.triangles[3].indices[0] = -1; // before it
    mesh.computeTrianglePlanes();
    EXPECT_TRUE(std::isfinite(mesh.triangles[0].normal.z));
    // isfinite rejects NaN and infinity alike, so either may mark a bad face.
    for (int i = 1; i < 4; ++i) {
        EXPECT_FALSE(std::isfinite(mesh.triangles[i].normal.x)) << i;
    }
}

} // namespace
