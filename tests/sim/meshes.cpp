/*
 * Builds small triangle meshes whose face planes are ready to use. A builder lists its vertices,
 * then its faces, and computes the planes last, because they depend on both. Turning a finished
 * mesh moves its vertices, so the planes are computed again there.
 */
#include "tests/sim/meshes.h"

#include <utility>

#include "math/mat4.h"

namespace {

// A default surface goes in with each triangle to keep the two arrays the same length.
void addTriangle(Geometry* g, int a, int b, int c) {
    Triangle t;
    t.indices[0] = a;
    t.indices[1] = b;
    t.indices[2] = c;
    g->triangles.push_back(t);
    g->surfaces.emplace_back();
}

// Splits along the diagonal a-c. Both halves keep the winding of a, b, c, d, so the corners must
// be given in order around the face.
void addQuad(Geometry* g, int a, int b, int c, int d) {
    addTriangle(g, a, b, c);
    addTriangle(g, a, c, d);
}

// Swapping two indices reverses a triangle's winding and so its normal; it has to happen before
// the planes are computed.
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
    // The same corners in reverse order, so the two sides' signed volumes cancel to zero.
    addQuad(g.get(), 0, 3, 2, 1);
    finish(g.get(), false);
    return g;
}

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
    if (b) {
        list->append(std::move(b));
    }
    return list;
}
