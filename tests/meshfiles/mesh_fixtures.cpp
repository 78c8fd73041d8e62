/*
 * Builds closed test solids, damages them in controlled ways and writes them out as text or bytes
 * in several mesh formats. Every mesh is a vertex list plus index triples whose corners run
 * counter-clockwise seen from outside, and the writers keep the order of both. The damaging
 * functions work on a copy and address a box face as a pair of neighbouring triangles, so they
 * depend on the order boxMesh uses.
 */
#include "tests/meshfiles/mesh_fixtures.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace {

const float Pi = 3.14159265358979f;

// The cross product of two edges points outwards for counter-clockwise corners: box triangle {0,
// 4, 6} gives (-1, 0, 0). A triangle without area keeps a zero normal, which avoids dividing by
// zero.
std::array<float, 3> normalOf(const TestMesh& m, const std::array<int, 3>& t) {
    const auto& a = m.vertices[t[0]];
    const auto& b = m.vertices[t[1]];
    const auto& c = m.vertices[t[2]];
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    std::array<float, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                              u[0] * v[1] - u[1] * v[0]};
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (l > 0)
        for (float& e : n)
            e /= l;
    return n;
}

// Appends the value's bytes in the host's own order. Binary STL is little-endian, so the output
// matches the format on a little-endian host. T must be trivially copyable.
template <typename T> void put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

} // namespace

TestMesh boxMesh(float x0, float y0, float z0, float x1, float y1, float z1) {
    TestMesh m;
    // Bits 0, 1 and 2 of the index choose the upper x, y and z, so vertex 5 is (x1, y0, z1).
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0});
    // Two triangles per face, in the order low x, high x, low y, high y, low z, high z. They face
    // outwards only if each lower bound is below its upper one.
    m.triangles = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                   {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
    return m;
}

// Vertex 0 is the south pole, then come stacks - 1 rings from south to north, then the north pole.
// That makes 2 * slices * (stacks - 1) triangles. It needs at least 3 slices and 2 stacks to
// enclose a volume.
TestMesh sphereMesh(float radius, int slices, int stacks) {
    TestMesh m;
    m.vertices.push_back({0, 0, -radius});
    for (int j = 1; j < stacks; ++j) {
        const float polar = Pi * static_cast<float>(j) / static_cast<float>(stacks);
        for (int i = 0; i < slices; ++i) {
            const float around = 2 * Pi * static_cast<float>(i) / static_cast<float>(slices);
            m.vertices.push_back({radius * std::sin(polar) * std::cos(around),
                                  radius * std::sin(polar) * std::sin(around),
                                  -radius * std::cos(polar)});
        }
    }
    m.vertices.push_back({0, 0, radius});
    const int top = static_cast<int>(m.vertices.size()) - 1;
    // Rings count from 1 because the pole holds index 0. The remainder joins the last slice to the
    // first: with 250 slices, ring(1, 250) is vertex 1 again, so no seam stays open.
    auto ring = [&](int j, int i) { return 1 + (j - 1) * slices + (i % slices); };
    for (int i = 0; i < slices; ++i) {
        // The southern cap takes its ring corners in reverse, since it is seen from below; in the
        // northern order it would face inwards.
        m.triangles.push_back({0, ring(1, i + 1), ring(1, i)});
        m.triangles.push_back({top, ring(stacks - 1, i), ring(stacks - 1, i + 1)});
    }
    for (int j = 1; j + 1 < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            m.triangles.push_back({ring(j, i), ring(j, i + 1), ring(j + 1, i + 1)});
            m.triangles.push_back({ring(j, i), ring(j + 1, i + 1), ring(j + 1, i)});
        }
    }
    return m;
}

std::string geometryText(const TestMesh& m) {
    std::ostringstream out;
    out << m.vertices.size() << " vertices\n";
    for (const auto& v : m.vertices)
        out << "( " << v[0] << ' ' << v[1] << ' ' << v[2] << " )\n";
    out << m.triangles.size() << " triangles\n";
    for (const auto& t : m.triangles)
        out << "( " << t[0] << ' ' << t[1] << ' ' << t[2] << " 0 )\n";
    out << "1 materials\n";
    return out.str();
}

TestMesh withoutFace(TestMesh mesh, int face) {
    // Face 5 removes triangles 10 and 11. The vertices stay, so the remaining indices are still
    // valid.
    mesh.triangles.erase(mesh.triangles.begin() + 2 * face, mesh.triangles.begin() + 2 * face + 2);
    return mesh;
}

TestMesh withFaceFlipped(TestMesh mesh, int face) {
    for (int k = 0; k < 2; ++k)
        std::swap(mesh.triangles[2 * face + k][1], mesh.triangles[2 * face + k][2]);
    return mesh;
}

TestMesh insideOut(TestMesh mesh) {
    for (auto& t : mesh.triangles)
        std::swap(t[1], t[2]);
    return mesh;
}

std::string asciiStl(const TestMesh& mesh) {
    // Streams print six significant digits by default, here and in the other text writers, so
    // coordinates that need more are rounded.
    std::ostringstream out;
    out << "solid test\n";
    for (const auto& t : mesh.triangles) {
        const auto n = normalOf(mesh, t);
        out << " facet normal " << n[0] << ' ' << n[1] << ' ' << n[2] << "\n  outer loop\n";
        for (int c : t) {
            const auto& v = mesh.vertices[c];
            out << "   vertex " << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
        }
        out << "  endloop\n endfacet\n";
    }
    out << "endsolid test\n";
    return out.str();
}

std::string binaryStl(const TestMesh& mesh) {
    // The header is blank because readers commonly take a leading "solid" as the sign of a text
    // STL. Each triangle then takes 50 bytes: 12 floats and a 16-bit zero.
    std::string out(80, ' ');
    put(out, static_cast<std::uint32_t>(mesh.triangles.size()));
    for (const auto& t : mesh.triangles) {
        for (float e : normalOf(mesh, t))
            put(out, e);
        for (int c : t)
            for (float e : mesh.vertices[c])
                put(out, e);
        put(out, std::uint16_t{0});
    }
    return out;
}

std::string asciiPly(const TestMesh& mesh) {
    std::ostringstream out;
    out << "ply\nformat ascii 1.0\nelement vertex " << mesh.vertices.size()
        << "\nproperty float x\nproperty float y\nproperty float z\nelement face "
        << mesh.triangles.size() << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (const auto& v : mesh.vertices)
        out << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
    for (const auto& t : mesh.triangles)
        out << "3 " << t[0] << ' ' << t[1] << ' ' << t[2] << '\n';
    return out.str();
}

std::string off(const TestMesh& mesh) {
    std::ostringstream out;
    // The third count is the number of edges, written as 0 without counting them.
    out << "OFF\n" << mesh.vertices.size() << ' ' << mesh.triangles.size() << " 0\n";
    for (const auto& v : mesh.vertices)
        out << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
    for (const auto& t : mesh.triangles)
        out << "3 " << t[0] << ' ' << t[1] << ' ' << t[2] << '\n';
    return out.str();
}

std::string obj(const std::vector<TestMesh>& meshes, const std::vector<std::string>& names,
                const std::string& mtlFile, const std::vector<std::string>& materials) {
    std::ostringstream out;
    if (!mtlFile.empty())
        out << "mtllib " << mtlFile << '\n';
    int base = 1; // OBJ indices count from 1 across the whole file
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        out << "o " << names[m] << '\n';
        for (const auto& v : meshes[m].vertices)
            out << "v " << v[0] << ' ' << v[1] << ' ' << v[2] << '\n';
        // The material list may be shorter than the mesh list. In OBJ a usemtl stays in force, so
        // later meshes without their own go on using the last one. The names list needs an entry
        // for every mesh.
        if (m < materials.size())
            out << "usemtl " << materials[m] << '\n';
        for (const auto& t : meshes[m].triangles)
            out << "f " << t[0] + base << ' ' << t[1] + base << ' ' << t[2] + base << '\n';
        // After a box of 8 vertices the next mesh's indices start at 9.
        base += static_cast<int>(meshes[m].vertices.size());
    }
    return out.str();
}
