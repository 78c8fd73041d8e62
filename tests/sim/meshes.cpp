/*
 * Builds small closed triangle meshes for the simulation tests. A builder fills the vertices
 * first, then adds faces by vertex index, and calls finish last, because the triangle planes are
 * computed from the final vertices and winding. Seen from outside, corners run counter-clockwise,
 * so a face's order decides which way it points. Meshes are handed on through unique_ptr, and
 * listOf gathers one or two into the list a body is made from.
 */
#include "tests/sim/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "math/mat4.h"

namespace {

// Adds one surface entry per triangle, so that surfaces and triangles stay the same length and
// share an index.
void addTriangle(Geometry* g, int a, int b, int c) {
    Triangle t;
    t.indices[0] = a;
    t.indices[1] = b;
    t.indices[2] = c;
    g->triangles.push_back(t);
    g->surfaces.emplace_back();
}

// Splits the quad along the diagonal a-c; both halves keep the winding of a, b, c, d, which must
// go round the outline in order.
void addQuad(Geometry* g, int a, int b, int c, int d) {
    addTriangle(g, a, b, c);
    addTriangle(g, a, c, d);
}

// Swapping two corners reverses a triangle's winding and so its normal. It has to come before the
// planes are computed, or they would still face outward.
void finish(Geometry* g, bool inward) {
    if (inward) {
        for (Triangle& t : g->triangles) {
            std::swap(t.indices[1], t.indices[2]);
        }
    }
    g->computeTrianglePlanes();
}

} // namespace

std::unique_ptr<Geometry> box(Vec3 lo, Vec3 hi, bool inward) {
    auto g = std::make_unique<Geometry>();
    // Vertex i has bit 0 for x, bit 1 for y, bit 2 for z set at the high side.
    for (int i = 0; i < 8; ++i) {
        // For example, vertex 5 is binary 101: high x, low y, high z.
        g->vertices.push_back(
            Vec3{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    }
    addQuad(g.get(), 0, 2, 3, 1); // -z
    addQuad(g.get(), 4, 5, 7, 6); // +z
    addQuad(g.get(), 0, 1, 5, 4); // -y
    addQuad(g.get(), 2, 6, 7, 3); // +y
    addQuad(g.get(), 0, 4, 6, 2); // -x
    addQuad(g.get(), 1, 3, 7, 5); // +x
    finish(g.get(), inward);
    return g;
}

std::unique_ptr<Geometry> tetrahedron() {
    auto g = std::make_unique<Geometry>();
    g->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    addTriangle(g.get(), 0, 2, 1);
    addTriangle(g.get(), 0, 1, 3);
    addTriangle(g.get(), 0, 3, 2);
    addTriangle(g.get(), 1, 2, 3);
    finish(g.get(), false);
    return g;
}

std::unique_ptr<Geometry> flatSquare() {
    auto g = std::make_unique<Geometry>();
    g->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    addQuad(g.get(), 0, 1, 2, 3);
    // The same corners in reverse give each triangle an exact mirror twin, (0,1,2) against
    // (0,2,1), so the signed volumes cancel to zero.
    addQuad(g.get(), 0, 3, 2, 1);
    finish(g.get(), false);
    return g;
}

// Changes the mesh it is given and hands it back. The turn comes first, so the shift is not
// rotated: 90 degrees and a shift of (1,0,0) take (1,0,0) to (1,1,0).
std::unique_ptr<Geometry> turnedAboutZ(std::unique_ptr<Geometry> g, float degrees, Vec3 shift) {
    Mat4 r;
    mat4Rotation(&r, 0, 0, 1, degrees);
    for (Vec3& v : g->vertices) {
        mat4TransformPoint(&v, &r, &v);
        vec3AddTo(&v, &shift);
    }
    g->computeTrianglePlanes();
    return g;
}

std::unique_ptr<GeometryList> listOf(std::unique_ptr<Geometry> a, std::unique_ptr<Geometry> b) {
    auto list = std::make_unique<GeometryList>(100);
    list->append(std::move(a));
    // A null second mesh, the default, leaves a list of one piece.
    if (b) {
        list->append(std::move(b));
    }
    return list;
}

std::unique_ptr<Geometry> icosphere(float radius, int splits) {
    auto g = std::make_unique<Geometry>();
    // Poles, then two rings of five a fifth of a turn apart at z = +-1/sqrt(5).
    const float ring = 1.0f / std::sqrt(5.0f), across = 2.0f * ring;
    g->vertices.push_back(Vec3{0, 0, 1});
    for (int k = 0; k < 10; ++k) {
        const float a = 0.6283185307f * static_cast<float>(k); // tenths of a turn
        g->vertices.push_back(
            Vec3{across * std::cos(a), across * std::sin(a), k % 2 ? -ring : ring});
    }
    g->vertices.push_back(Vec3{0, 0, -1});
    // Upper ring: even k (vertices 1, 3, ..); lower ring: odd k.
    std::vector<std::array<int, 3>> faces;
    for (int i = 0; i < 5; ++i) {
        const int up = 1 + 2 * i, upNext = 1 + 2 * ((i + 1) % 5);
        const int down = 2 + 2 * i, downNext = 2 + 2 * ((i + 1) % 5);
        // Each i gives four faces, twenty in all; the % 5 above closes the band, so i = 4 joins
        // vertices 9 and 10 to 1 and 2.
        faces.push_back({0, up, upNext});
        faces.push_back({up, down, upNext});
        faces.push_back({upNext, down, downNext});
        faces.push_back({11, downNext, down});
    }
    for (int s = 0; s < splits; ++s) {
        std::map<std::pair<int, int>, int> middles;
        auto middle = [&](int a, int b) {
            // The smaller index goes first, so both faces at an edge find the same midpoint.
            // Without this they would each add a vertex and the mesh would no longer share its
            // edges.
            const auto key = std::minmax(a, b);
            const auto it = middles.find(key);
            if (it != middles.end())
                return it->second;
            Vec3 m;
            vec3Add(&m, &g->vertices[a], &g->vertices[b]);
            vec3Scale(&m, &m, 1.0f / std::sqrt(vec3Dot(&m, &m)));
            g->vertices.push_back(m);
            return middles[key] = static_cast<int>(g->vertices.size()) - 1;
        };
        std::vector<std::array<int, 3>> split;
        for (const auto& f : faces) {
            const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            // Three corner triangles and the middle one, all wound like their parent. One split
            // turns 12 vertices and 20 faces into 42 and 80.
            split.push_back({f[0], ab, ca});
            split.push_back({ab, f[1], bc});
            split.push_back({ca, bc, f[2]});
            split.push_back({ab, bc, ca});
        }
        faces.swap(split);
    }
    // Scaled only now, because the midpoints above are normalised to length 1.
    for (Vec3& v : g->vertices)
        vec3Scale(&v, &v, radius);
    for (const auto& f : faces)
        addTriangle(g.get(), f[0], f[1], f[2]);
    finish(g.get(), false);
    return g;
}

std::unique_ptr<Geometry> prism(int sides, float radius, float length) {
    auto g = std::make_unique<Geometry>();
    const double pi = 3.14159265358979;
    for (int end = 0; end < 2; ++end) {
        for (int k = 0; k < sides; ++k) {
            // The half step pi / sides puts corners evenly either side of straight down (-z),
            // which leaves a flat face there. Four sides give -45, 45, 135 and 225 degrees, with
            // the bottom at -0.707 radius.
            const double a = -pi / 2 + pi / sides + 2 * pi * k / sides;
            g->vertices.push_back(Vec3{static_cast<float>(radius * std::cos(a)),
                                       end ? 0.5f * length : -0.5f * length,
                                       static_cast<float>(radius * std::sin(a))});
        }
    }
    // Going round k is counter-clockwise seen from -y: the -y cap as it is, the +y one reversed.
    for (int k = 1; k + 1 < sides; ++k) {
        // Each cap is a fan from its first corner with sides - 2 triangles, so a closed prism
        // needs at least three sides. Vertices 0 to sides - 1 lie at -y, the next `sides` at +y.
        addTriangle(g.get(), 0, k, k + 1);
        addTriangle(g.get(), sides, sides + k + 1, sides + k);
    }
    for (int k = 0; k < sides; ++k) {
        const int next = (k + 1) % sides;
        addQuad(g.get(), k, sides + k, sides + next, next);
    }
    finish(g.get(), false);
    return g;
}
