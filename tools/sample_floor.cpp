/*
 * Builds the tiled slab as two square lattices of vertices, bottom and top, then joins lattice
 * points into quads of two triangles. The side walls reuse the border points of both lattices, so
 * neighbouring faces share vertices and the mesh is closed.
 */
#include "tools/sample_floor.h"

SampleMesh makeTiledSlab(float sx, float sy, float sz, float cz, int tiles) {
    SampleMesh m;
    const int n = tiles;
    // Lattice point (i, j) of the bottom (k = 0) or top (k = 1) face.
    const auto at = [n](int i, int j, int k) { return k * (n + 1) * (n + 1) + j * (n + 1) + i; };
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                m.addVertex(sx * (static_cast<float>(i) / n - 0.5f),
                            sy * (static_cast<float>(j) / n - 0.5f), cz + sz * (k - 0.5f));
            }
        }
    }
    // Each quad a-b-c-d counter-clockwise seen from outside.
    const auto quad = [&m](int a, int b, int c, int d) {
        m.addTriangle(a, b, c);
        m.addTriangle(a, c, d);
    };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            quad(at(i, j, 1), at(i + 1, j, 1), at(i + 1, j + 1, 1), at(i, j + 1, 1)); // top
            // Runs the other way round from the top quad, so that its normal points down.
            quad(at(i, j, 0), at(i, j + 1, 0), at(i + 1, j + 1, 0), at(i + 1, j, 0)); // bottom
        }
    }
    for (int t = 0; t < n; ++t) {
        quad(at(t, 0, 0), at(t + 1, 0, 0), at(t + 1, 0, 1), at(t, 0, 1)); // -y
        quad(at(t, n, 0), at(t, n, 1), at(t + 1, n, 1), at(t + 1, n, 0)); // +y
        quad(at(0, t, 0), at(0, t, 1), at(0, t + 1, 1), at(0, t + 1, 0)); // -x
        quad(at(n, t, 0), at(n, t + 1, 0), at(n, t + 1, 1), at(n, t, 1)); // +x
    }
    return m;
}
