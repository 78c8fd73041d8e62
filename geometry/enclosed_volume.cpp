/*
 * Sums signed tetrahedra between the origin and the triangles of all meshes, and judges such a sum
 * against the meshes' bounding box. The two functions share no state: the volume and the same
 * meshes are passed to the second one.
 */
#include "geometry/enclosed_volume.h"

#include <algorithm>
#include <cmath>
#include <limits>

double enclosedVolume(std::span<const TriangleMesh* const> meshes) {
    double sum = 0.0; // six times the volume
    for (const TriangleMesh* mesh : meshes) {
        const int count = mesh->vertexCount();
        for (const Triangle& t : mesh->triangles) {
            for (int i : t.indices) {
                if (i < 0 || i >= count)
                    return std::numeric_limits<double>::quiet_NaN(); // bounds nothing
            }
            // Indexing is reached only after all three indices passed the range check.
            const Vec3& a = mesh->vertices[static_cast<std::size_t>(t.indices[0])];
            const Vec3& b = mesh->vertices[static_cast<std::size_t>(t.indices[1])];
            const Vec3& c = mesh->vertices[static_cast<std::size_t>(t.indices[2])];
            // a . (b x c): the tetrahedron the triangle spans with the origin.
            sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) +
                   double(a.y) * (double(b.z) * c.x - double(b.x) * c.z) +
                   double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
        }
    }
    // Corners (1,0,0), (0,1,0), (0,0,1) add 1 to the sum, which gives 1/6.
    return sum / 6.0;
}

bool negligibleVolume(double volume, std::span<const TriangleMesh* const> meshes) {
    const double inf = std::numeric_limits<double>::infinity();
    double lo[3] = {inf, inf, inf};
    double hi[3] = {-inf, -inf, -inf};
    for (const TriangleMesh* mesh : meshes) {
        for (const Vec3& v : mesh->vertices) {
            const double p[3] = {v.x, v.y, v.z};
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], p[i]);
                hi[i] = std::max(hi[i], p[i]);
            }
        }
    }
    // Without any vertex the bounds stay inverted and the extent is minus infinity, so the volume
    // counts as negligible.
    const double extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    // Negating the whole condition makes a NaN volume negligible too. With an extent of 10 the
    // threshold is 1e-6.
    return !(std::isfinite(volume) && extent > 0 && std::isfinite(extent) &&
             std::fabs(volume) > kNegligibleVolumeShare * extent * extent * extent);
}
