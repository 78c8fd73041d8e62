#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "collision/collision_scene.h"

// Meshes and placements for the collision kit's tests, in plain doubles.
struct KitMesh {
    std::vector<double> vertices;
    std::vector<int> triangles;
    MeshPiece piece() const {
        return {vertices.data(), triangles.data(), static_cast<int>(vertices.size() / 3),
                static_cast<int>(triangles.size() / 3)};
    }
};

// Axis-aligned box with half extents (hx, hy, hz) centred on (cx, cy, cz), faces wound
// counter-clockwise seen from outside.
inline KitMesh boxMesh(double hx, double hy, double hz, double cx = 0, double cy = 0,
                       double cz = 0) {
    KitMesh m;
    for (int i = 0; i < 8; ++i) {
        m.vertices.push_back(cx + (i & 1 ? hx : -hx));
        m.vertices.push_back(cy + (i & 2 ? hy : -hy));
        m.vertices.push_back(cz + (i & 4 ? hz : -hz));
    }
    m.triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return m;
}

// The same box with each face cut into cells x cells squares of two triangles each.
inline KitMesh gridBoxMesh(double hx, double hy, double hz, int cells, double cx = 0, double cy = 0,
                           double cz = 0) {
    KitMesh m;
    const double half[3] = {hx, hy, hz}, centre[3] = {cx, cy, cz};
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = -1; side <= 1; side += 2) {
            // u, v span the face; the corners go counter-clockwise seen from outside.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            if (side < 0)
                std::swap(u, v);
            int base = static_cast<int>(m.vertices.size() / 3);
            for (int i = 0; i <= cells; ++i) {
                for (int j = 0; j <= cells; ++j) {
                    double p[3];
                    p[axis] = side * half[axis];
                    p[u] = half[u] * (2.0 * i / cells - 1);
                    p[v] = half[v] * (2.0 * j / cells - 1);
                    for (int k = 0; k < 3; ++k)
                        m.vertices.push_back(centre[k] + p[k]);
                }
            }
            auto at = [&](int i, int j) { return base + i * (cells + 1) + j; };
            for (int i = 0; i < cells; ++i) {
                for (int j = 0; j < cells; ++j) {
                    m.triangles.insert(m.triangles.end(),
                                       {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
                    m.triangles.insert(m.triangles.end(),
                                       {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
                }
            }
        }
    }
    return m;
}

// Row-major rotation by `angle` radians about the unit axis (x, y, z).
struct Placement {
    double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double translation[3] = {0, 0, 0};
};

inline Placement placement(double tx, double ty, double tz, double ax = 0, double ay = 0,
                           double az = 1, double angle = 0) {
    Placement p;
    double len = std::sqrt(ax * ax + ay * ay + az * az);
    ax /= len;
    ay /= len;
    az /= len;
    double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    double r[9] = {t * ax * ax + c,      t * ax * ay - s * az, t * ax * az + s * ay,
                   t * ax * ay + s * az, t * ay * ay + c,      t * ay * az - s * ax,
                   t * ax * az - s * ay, t * ay * az + s * ax, t * az * az + c};
    for (int i = 0; i < 9; ++i)
        p.rotation[i] = r[i];
    p.translation[0] = tx;
    p.translation[1] = ty;
    p.translation[2] = tz;
    return p;
}

// World position of an object point under a placement.
inline void toWorld(const Placement& p, const double* local, double* world) {
    for (int r = 0; r < 3; ++r) {
        world[r] = p.translation[r];
        for (int c = 0; c < 3; ++c)
            world[r] += p.rotation[3 * r + c] * local[c];
    }
}

// The results of one query, copied out of the kit's arrays.
struct KitPair {
    int first, second;
    double distance;
    double pointFirst[3], pointSecond[3], normal[3];
    int pieceFirst, pieceSecond;
};

struct KitQuery {
    bool overlapping = false;
    std::vector<KitPair> pairs;
};

inline KitQuery runQuery(CollisionScene& scene, double tolerance) {
    KitQuery q;
    int count = -1;
    const int *ids = nullptr, *pieces = nullptr;
    const double *distances = nullptr, *points = nullptr, *normals = nullptr;
    q.overlapping = scene.Query_Contact_Determination(tolerance, &count, &ids, &distances, &points,
                                                      &normals, &pieces);
    for (int i = 0; i < count; ++i) {
        KitPair p{ids[2 * i], ids[2 * i + 1], distances[i],     {}, {},
                  {},         pieces[2 * i],  pieces[2 * i + 1]};
        for (int k = 0; k < 3; ++k) {
            p.pointFirst[k] = points[6 * i + k];
            p.pointSecond[k] = points[6 * i + 3 + k];
            p.normal[k] = normals[3 * i + k];
        }
        q.pairs.push_back(p);
    }
    return q;
}
