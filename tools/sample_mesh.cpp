/*
 * Builds closed triangle solids in memory and writes them as geometry text. Each maker first adds
 * vertices, whose positions in the list become their indices, and then adds triangles that name
 * those indices. The order of a triangle's corners decides which way it faces, so the makers list
 * them counter-clockwise from outside. The writer emits the lists in the same order, which keeps
 * the indices valid in the file.
 */
#include "tools/sample_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

// Returns the index of the new vertex, counted from 0, for use as a triangle corner.
int SampleMesh::addVertex(float x, float y, float z) {
    vertices.push_back({x, y, z});
    return static_cast<int>(vertices.size()) - 1;
}

void SampleMesh::addTriangle(int a, int b, int c, int material) {
    faces.push_back({{a, b, c}, material, false, {}});
}

// The texture coordinates belong to the face and not to the vertices, so faces sharing a vertex
// can each map it to a different texture point.
void SampleMesh::addTexturedTriangle(int a, int b, int c, int material, std::array<float, 6> st) {
    faces.push_back({{a, b, c}, material, true, st});
}

namespace {

// Adds the quad a-b-c-d (counter-clockwise seen from outside) as two triangles.
void addQuad(SampleMesh& m, int a, int b, int c, int d) {
    m.addTriangle(a, b, c);
    m.addTriangle(a, c, d);
}

} // namespace

SampleMesh makeBox(float sx, float sy, float sz, float cx, float cy, float cz) {
    SampleMesh m;
    const float hx = sx / 2, hy = sy / 2, hz = sz / 2;
    // Corner i has x, y, z at +h where bit 0, 1, 2 of i is set.
    for (int i = 0; i < 8; ++i) {
        m.addVertex(cx + ((i & 1) ? hx : -hx), cy + ((i & 2) ? hy : -hy),
                    cz + ((i & 4) ? hz : -hz));
    }
    // Corners 0, 2, 3, 1 go from (-x, -y) to +y first, which is clockwise from above and so
    // counter-clockwise from below, the outside of this face.
    addQuad(m, 0, 2, 3, 1); // bottom (-z)
    addQuad(m, 4, 5, 7, 6); // top (+z)
    addQuad(m, 0, 1, 5, 4); // -y
    addQuad(m, 2, 6, 7, 3); // +y
    addQuad(m, 0, 4, 6, 2); // -x
    addQuad(m, 1, 3, 7, 5); // +x
    return m;
}

// Faces 2k and 2k + 1 are the two halves of one quad, because makeBox adds its faces through
// addQuad alone. The eight corners stay shared.
SampleMesh makeTexturedCube(float side) {
    SampleMesh m = makeBox(side, side, side);
    // Give each quad's two triangles the texture corners in the quad's own order a, b, c, d.
    for (std::size_t q = 0; q < m.faces.size(); q += 2) {
        m.faces[q].textured = m.faces[q + 1].textured = true;
        m.faces[q].st = {0, 0, 1, 0, 1, 1};     // a b c
        m.faces[q + 1].st = {0, 0, 1, 1, 0, 1}; // a c d
    }
    return m;
}

SampleMesh makeTetrahedron() {
    SampleMesh m;
    m.addVertex(0, 0, 0);
    m.addVertex(1, 0, 0);
    m.addVertex(0, 1, 0);
    m.addVertex(0, 0, 1);
    // Three faces lie in the coordinate planes and face away from the solid; the last one, 1-2-3,
    // is the slanted face with its normal along (1, 1, 1).
    m.addTriangle(0, 2, 1);
    m.addTriangle(0, 1, 3);
    m.addTriangle(0, 3, 2);
    m.addTriangle(1, 2, 3);
    return m;
}

// Starts from an icosahedron of 12 vertices and 20 faces and splits each triangle into four per
// level, so two levels give 20 * 4 * 4 = 320 triangles on 162 vertices. With levels = 0 the plain
// icosahedron remains.
SampleMesh makeIcosphere(float radius, int levels) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<std::array<float, 3>> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                           {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                           {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> f = {
        {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    auto normalise = [](std::array<float, 3> p) {
        const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        return std::array<float, 3>{p[0] / len, p[1] / len, p[2] / len};
    };
    // Puts the starting corners on the unit sphere; the midpoints are pushed out to it as they are
    // made, and the radius is applied only at the end.
    for (auto& p : v) {
        p = normalise(p);
    }
    for (int level = 0; level < levels; ++level) {
        // Remembers the midpoint vertex of each edge split in this level. Without it the two
        // triangles at an edge would each add their own copy and no longer share vertices.
        std::map<std::pair<int, int>, int> midpoints;
        auto midpoint = [&](int a, int b) {
            // Neighbouring triangles run along their common edge in opposite directions, so the
            // smaller index goes first to give both the same key.
            const auto key = std::minmax(a, b);
            if (auto it = midpoints.find(key); it != midpoints.end()) {
                return it->second;
            }
            v.push_back(normalise(
                {(v[a][0] + v[b][0]) / 2, (v[a][1] + v[b][1]) / 2, (v[a][2] + v[b][2]) / 2}));
            return midpoints[key] = static_cast<int>(v.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& tri : f) {
            const int ab = midpoint(tri[0], tri[1]);
            const int bc = midpoint(tri[1], tri[2]);
            const int ca = midpoint(tri[2], tri[0]);
            // Three corner triangles and the middle one, all in the winding of the parent
            // triangle.
            finer.push_back({tri[0], ab, ca});
            finer.push_back({tri[1], bc, ab});
            finer.push_back({tri[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        f = std::move(finer);
    }
    SampleMesh m;
    for (const auto& p : v) {
        m.addVertex(p[0] * radius, p[1] * radius, p[2] * radius);
    }
    for (const auto& tri : f) {
        m.addTriangle(tri[0], tri[1], tri[2]);
    }
    return m;
}

// Vertices 0 and 1 are the cap centres; segment i then adds its bottom point at 2 + 2i and its top
// point at 3 + 2i. The result has 4 * segments triangles: one in each cap and two in the wall per
// segment.
SampleMesh makeCylinder(float radius, float height, int segments) {
    SampleMesh m;
    const float h = height / 2;
    const int bottomCentre = m.addVertex(0, 0, -h);
    const int topCentre = m.addVertex(0, 0, h);
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / segments;
        m.addVertex(radius * std::cos(a), radius * std::sin(a), -h);
        m.addVertex(radius * std::cos(a), radius * std::sin(a), h);
    }
    for (int i = 0; i < segments; ++i) {
        const int b0 = 2 + 2 * i, t0 = b0 + 1;
        // The modulo joins the last segment to the first: with 6 segments and i = 5, b1 is 2
        // again, so no seam is left open.
        const int b1 = 2 + 2 * ((i + 1) % segments), t1 = b1 + 1;
        m.addTriangle(bottomCentre, b1, b0);
        m.addTriangle(topCentre, t0, t1);
        addQuad(m, b0, b1, t1, t0);
    }
    return m;
}

SampleMesh makeLPrism(float arm, float width, float depth) {
    // The L outline, counter-clockwise seen from +z, centred roughly on the origin.
    const float o = arm / 3;
    // With arm 1.5 and width 0.5, o is 0.5 and the corners are (-0.5, -0.5), (1, -0.5), (1, 0),
    // (0, 0), (0, 1) and (-0.5, 1). The fourth is the inward corner.
    const std::array<std::array<float, 2>, 6> outline = {{{-o, -o},
                                                          {arm - o, -o},
                                                          {arm - o, width - o},
                                                          {width - o, width - o},
                                                          {width - o, arm - o},
                                                          {-o, arm - o}}};
    SampleMesh m;
    const float h = depth / 2;
    for (const auto& p : outline) {
        m.addVertex(p[0], p[1], -h); // bottom: even indices
        m.addVertex(p[0], p[1], h);  // top: odd indices
    }
    // Caps: a fan from corner 0, which sees every other corner of this L.
    for (int i = 1; i + 1 < 6; ++i) {
        m.addTriangle(0, 2 * (i + 1), 2 * i);   // bottom faces -z
        m.addTriangle(1, 2 * i + 1, 2 * i + 3); // top faces +z
    }
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        // Outline corner i is vertex 2i at the bottom and 2i + 1 at the top, so this quad is the
        // wall from corner i to the next, wrapping from 5 to 0.
        addQuad(m, 2 * i, 2 * j, 2 * j + 1, 2 * i + 1);
    }
    return m;
}

// Writes vertices, triangles and materials in that order, the count ahead of each list. Returns
// false if the file can't be opened, after printing the reason, or if closing it fails.
bool writeGeometryFile(const std::string& path, const std::string& comment, const SampleMesh& mesh,
                       const std::vector<SampleMaterial>& materials) {
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    std::fprintf(out, "# %s\n# Written by tools/make_sample_data.\n\n", comment.c_str());
    std::fprintf(out, "%zu vertices\n", mesh.vertices.size());
    for (const auto& p : mesh.vertices) {
        std::fprintf(out, "( %.6g %.6g %.6g )\n", p[0], p[1], p[2]);
    }
    std::fprintf(out, "\n%zu triangles\n", mesh.faces.size());
    for (const auto& f : mesh.faces) {
        // The fourth number is the material's index; a textured face carries its six texture
        // coordinates inside the same parentheses.
        std::fprintf(out, "( %d %d %d %d", f.corners[0], f.corners[1], f.corners[2], f.material);
        if (f.textured) {
            for (float x : f.st) {
                std::fprintf(out, " %.6g", x);
            }
        }
        std::fprintf(out, " )\n");
    }
    std::fprintf(out, "\n%zu materials\n", materials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const auto& mat = materials[i];
        // The number written is the position in the vector, which is what the faces' material
        // field refers to.
        std::fprintf(out, "color %zu ( %.3g %.3g %.3g )\n", i, mat.r, mat.g, mat.b);
        if (!mat.texture.empty()) {
            std::fprintf(out, "texture %zu ( \"%s\" )\n", i, mat.texture.c_str());
        }
    }
    return std::fclose(out) == 0;
}
