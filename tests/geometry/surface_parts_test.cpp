/*
 * Builds small tetrahedron meshes and checks how surfaceParts divides them into connected solids.
 * Each case pairs input meshes with the parts expected from them, in order, and one loop runs
 * every case. Volumes are signed, so the direction in which a face's corners run matters as much
 * as their positions.
 */
#include "geometry/surface_parts.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

const Vec3 corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Outward faces of the corner tetrahedron, volume 1/6.
const std::array<int, 3> faces[] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};

// The faces `which` of a tetrahedron moved by `shift`, turned over when `inward`, appended.
void addTetrahedron(TriangleMesh& m, std::vector<int> which, Vec3 shift = {}, bool inward = false) {
    // Taken before the corners are appended, so a second solid in the same mesh indexes its own:
    // base is 0 for the first and 4 for the second.
    const int base = m.vertexCount();
    for (const Vec3& c : corners)
        m.vertices.push_back(Vec3{c.x + shift.x, c.y + shift.y, c.z + shift.z});
    // All four corners are added even when only some faces are. Inward reads a face backwards, {0,
    // 2, 1} as {1, 2, 0}, which negates its share of the volume.
    for (int f : which) {
        Triangle t;
        for (int k = 0; k < 3; ++k)
            t.indices[k] = base + faces[f][static_cast<std::size_t>(inward ? 2 - k : k)];
        m.triangles.push_back(t);
    }
}

TEST(SurfaceParts, SplitsByConnectionNotByMesh) {
    struct Part {
        double volume;
        std::vector<int> meshes;
    };
    struct Case {
        const char* name;
        std::vector<TriangleMesh> meshes;
        std::vector<Part> parts;
    };
    std::vector<Case> cases;
    {
        Case c{"one closed mesh", std::vector<TriangleMesh>(1), {{1.0 / 6, {0}}}};
        addTetrahedron(c.meshes[0], {0, 1, 2, 3});
        cases.push_back(std::move(c));
    }
    {
        // Each mesh open, with corners of its own that meet the other's by position.
        Case c{"one solid over two meshes", std::vector<TriangleMesh>(2), {{1.0 / 6, {0, 1}}}};
        addTetrahedron(c.meshes[0], {0, 1});
        addTetrahedron(c.meshes[1], {2, 3});
        cases.push_back(std::move(c));
    }
    {
        Case c{"two solids in one mesh, one inward",
               std::vector<TriangleMesh>(1),
               {{1.0 / 6, {0}}, {-1.0 / 6, {0}}}};
        addTetrahedron(c.meshes[0], {0, 1, 2, 3});
        addTetrahedron(c.meshes[0], {0, 1, 2, 3}, Vec3{5, 0, 0}, true);
        cases.push_back(std::move(c));
    }
    for (const Case& c : cases) {
        std::vector<const TriangleMesh*> meshes;
        for (const TriangleMesh& m : c.meshes)
            meshes.push_back(&m);
        const std::vector<SurfacePart> parts = surfaceParts(meshes);
        // Fatal on a mismatch, because the loop below indexes both lists with p.
        ASSERT_EQ(parts.size(), c.parts.size()) << c.name;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            EXPECT_NEAR(parts[p].volume, c.parts[p].volume, 1e-9) << c.name << " part " << p;
            EXPECT_EQ(parts[p].meshes, c.parts[p].meshes) << c.name << " part " << p;
            // The solid spans 1 along each axis wherever it is moved.
            EXPECT_FLOAT_EQ(static_cast<float>(parts[p].extent), 1.0f) << c.name;
        }
    }
}

} // namespace
