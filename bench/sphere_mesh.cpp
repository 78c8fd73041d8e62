/*
 * Builds a sphere from the six faces of a cube with corners at -1 and 1. Each face adds its own
 * grid of vertices, scaled to the radius, and then two triangles per grid square that index into
 * that grid. Vertices are not shared between faces, so positions along the cube's edges are
 * repeated. The surfaces and triangle planes are filled in last, once the triangle list is
 * complete.
 */
#include "bench/sphere_mesh.h"

#include <cmath>

namespace {

struct Face {
    Vec3 origin, u, v; // u x v points outwards
};

const Face kFaces[6] = {
    {{-1, -1, -1}, {0, 2, 0}, {2, 0, 0}}, {{-1, -1, 1}, {2, 0, 0}, {0, 2, 0}},
    {{-1, -1, -1}, {2, 0, 0}, {0, 0, 2}}, {{-1, 1, -1}, {0, 0, 2}, {2, 0, 0}},
    {{-1, -1, -1}, {0, 0, 2}, {0, 2, 0}}, {{1, -1, -1}, {0, 2, 0}, {0, 0, 2}},
};

} // namespace

std::unique_ptr<Geometry> sphereMesh(int cells, float radius, Vec3 centre) {
    auto g = std::make_unique<Geometry>();
    const int side = cells + 1;
    for (const Face& f : kFaces) {
        const int base = g->vertexCount();
        for (int j = 0; j < side; ++j) {
            for (int i = 0; i < side; ++i) {
                // The division makes cells = 0 invalid; a and b run from 0 to 1 inclusive.
                const float a = static_cast<float>(i) / cells;
                const float b = static_cast<float>(j) / cells;
                Vec3 p{f.origin.x + a * f.u.x + b * f.v.x, f.origin.y + a * f.u.y + b * f.v.y,
                       f.origin.z + a * f.u.z + b * f.v.z};
                // Dividing by the length of p puts the point on the sphere; p lies on the cube's
                // surface, so its length is at least 1.
                const float k = radius / std::sqrt(vec3Dot(&p, &p));
                g->vertices.push_back(
                    Vec3{centre.x + k * p.x, centre.y + k * p.y, centre.z + k * p.z});
            }
        }
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                // With 4 cells, side is 5 and the second face has base 25: i = 1, j = 2 gives p00
                // = 36, p10 = 37, p01 = 41 and p11 = 42, hence triangles (36, 37, 42) and (36, 42,
                // 41).
                const int p00 = base + j * side + i;
                const int p10 = p00 + 1;
                const int p01 = p00 + side;
                const int p11 = p01 + 1;
                Triangle t;
                t.indices[0] = p00;
                t.indices[1] = p10;
                t.indices[2] = p11;
                g->triangles.push_back(t);
                t.indices[1] = p11;
                t.indices[2] = p01;
                g->triangles.push_back(t);
            }
        }
    }
    g->surfaces.resize(g->triangles.size());
    g->computeTrianglePlanes();
    return g;
}
