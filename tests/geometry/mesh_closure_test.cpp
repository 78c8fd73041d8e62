/*
 * Checks the edge counts that tell whether triangles form a closed, consistently oriented surface,
 * and the welding of equal vertices. The meshes are variations of one tetrahedron, built by meshOf
 * from shared corner and face lists, so each expected count follows from what was changed. Edges
 * are matched by corner position and not by index, which is why a mesh without shared vertices can
 * still be closed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/mesh_closure.h"
#include "geometry/vertex_weld.h"

namespace {

// Indices are copied unchecked, so callers must keep them within the vertex list.
TriangleMesh meshOf(std::vector<Vec3> vertices, std::vector<std::array<int, 3>> triangles) {
    TriangleMesh m;
    m.vertices = std::move(vertices);
    for (const auto& t : triangles) {
        Triangle triangle;
        for (int k = 0; k < 3; ++k)
            triangle.indices[k] = t[static_cast<std::size_t>(k)];
        m.triangles.push_back(triangle);
    }
    return m;
}

const std::vector<Vec3> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// Wound so that each edge is run once in each direction: the first face goes from 2 to 1 and the
// last from 1 to 2. Reversing or dropping a face breaks this for its three edges.
const std::vector<std::array<int, 3>> faces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};

// The tetrahedron with every face given corners of its own, as STL files write it.
TriangleMesh unwelded(std::vector<std::array<int, 3>> f) {
    std::vector<Vec3> v;
    std::vector<std::array<int, 3>> t;
    for (const auto& face : f) {
        // Taken before the corners are added, so the first face gets 0, 1, 2 and the second 3, 4,
        // 5, with no vertex shared.
        const int base = static_cast<int>(v.size());
        for (int c : face)
            v.push_back(corners[static_cast<std::size_t>(c)]);
        t.push_back({base, base + 1, base + 2});
    }
    return meshOf(v, t);
}

// The mesh with many closed tetrahedra beside it, far off and apart: nothing changes, but a
// mesh this size has its edges sorted another way.
TriangleMesh padded(TriangleMesh m) {
    // Starts at 1 because copy 0 would lie exactly on the original and overuse its edges. The
    // shift of 2 and -3 per copy exceeds the tetrahedron's size of 1, so no two copies share a
    // corner. The 300 copies add 1200 triangles.
    for (int copy = 1; copy <= 300; ++copy) {
        const int base = static_cast<int>(m.vertices.size());
        for (const Vec3& c : corners)
            m.vertices.push_back(Vec3{c.x + 2.0f * copy, c.y - 3.0f * copy, c.z});
        for (const auto& f : faces) {
            Triangle t;
            for (int k = 0; k < 3; ++k)
                t.indices[k] = base + f[static_cast<std::size_t>(k)];
            m.triangles.push_back(t);
        }
    }
    return m;
}

TEST(MeshClosure, CountsOpenOverusedAndReversedEdges) {
    std::vector<Vec3> negativeZero = corners;
    negativeZero[1] = {1, -0.0f, 0}; // one corner with 0 and -0 in its faces
    // Expected counts are open, overused, reversed. Without the last face its three edges are used
    // once each; turned round, they are run twice in the same direction; given twice, they have
    // three users and count as overused but not as reversed. The collapsed triangle 1, 1, 2 must
    // be left out, or it would add more users to edge 1-2.
    const struct {
        const char* name;
        TriangleMesh mesh;
        MeshClosure expected;
        const char* text;
    } cases[] = {
        {"closed", meshOf(corners, faces), {0, 0, 0}, ""},
        {"unwelded", unwelded(faces), {0, 0, 0}, ""},
        {"one face missing",
         meshOf(corners, {faces[0], faces[1], faces[2]}),
         {3, 0, 0},
         "not closed: 3 open edges"},
        {"one face reversed",
         meshOf(corners, {faces[0], faces[1], faces[2], {1, 3, 2}}),
         {0, 0, 3},
         "triangles not consistently oriented: 3 reversed edges"},
        {"one face twice",
         meshOf(corners, {faces[0], faces[1], faces[2], faces[3], faces[3]}),
         {0, 3, 0},
         "3 edges used by more than two triangles"},
        {"a collapsed triangle besides",
         meshOf(corners, {faces[0], faces[1], faces[2], faces[3], {1, 1, 2}}),
         {0, 0, 0},
         ""},
        {"signed zeros are one corner",
         meshOf({corners[0], corners[1], corners[2], corners[3], negativeZero[1]},
                {faces[0], {0, 4, 3}, faces[2], faces[3]}),
         {0, 0, 0},
         ""},
        {"a single triangle", meshOf(corners, {faces[0]}), {3, 0, 0}, "not closed: 3 open edges"},
    };
    for (const auto& c : cases) {
        // The same expected values serve both sizes, since the padding is closed and adds no
        // faults of its own.
        for (bool big : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (big ? ", padded" : ""));
            const MeshClosure closure = meshClosure(big ? padded(c.mesh) : c.mesh);
            EXPECT_EQ(closure.openEdges, c.expected.openEdges);
            EXPECT_EQ(closure.overusedEdges, c.expected.overusedEdges);
            EXPECT_EQ(closure.reversedEdges, c.expected.reversedEdges);
            EXPECT_EQ(closure.sound(), std::string(c.text).empty());
            EXPECT_EQ(closureFaultText(closure), c.text);
        }
    }
}

// Each half has two faces joined along one edge and four open edges. The open edges of one half
// are those of the other in the opposite direction, so together none is left open.
TEST(MeshClosure, MeshesJudgedTogetherMayCloseEachOther) {
    const TriangleMesh half1 = meshOf(corners, {faces[0], faces[1]});
    const TriangleMesh half2 = meshOf(corners, {faces[2], faces[3]});
    const TriangleMesh* both[] = {&half1, &half2};
    EXPECT_FALSE(meshClosure(half1).sound());
    EXPECT_TRUE(meshClosure(std::span<const TriangleMesh* const>(both)).sound());
}

TEST(VertexWeld, EqualPositionsBecomeOneVertexInFirstSeenOrder) {
    // Starts with 12 vertices, three for each of the four faces.
    TriangleMesh m = unwelded(faces);
    weldVertices(m);
    ASSERT_EQ(m.vertexCount(), 4);
    EXPECT_EQ(m.vertices[0].x, 0.0f);
    // Vertex 1 is therefore corner 2, at (0, 1, 0), and not corner 1.
    EXPECT_EQ(m.vertices[1].y, 1.0f); // face 0 starts 0, 2, 1
    ASSERT_EQ(m.triangleCount(), 4);
    const TriangleMesh reference = meshOf(corners, faces);
    // Welding numbers the vertices in another order than the reference, so positions are compared
    // instead of indices. This also checks that triangles and their corners keep their order.
    for (int t = 0; t < 4; ++t) {
        for (int k = 0; k < 3; ++k) {
            const Vec3& got = m.vertices[static_cast<std::size_t>(m.triangles[t].indices[k])];
            const Vec3& want =
                reference.vertices[static_cast<std::size_t>(reference.triangles[t].indices[k])];
            EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z);
        }
    }
}

} // namespace
