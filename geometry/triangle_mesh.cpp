#include "geometry/triangle_mesh.h"

#include <cmath>
#include <limits>

void TriangleMesh::computeTrianglePlanes() {
    const int count = vertexCount();
    for (Triangle& t : triangles) {
        const int i0 = t.indices[0];
        const int i1 = t.indices[1];
        const int i2 = t.indices[2];
        if (i0 < 0 || i0 >= count || i1 < 0 || i1 >= count || i2 < 0 || i2 >= count) {
            // A corner outside the vertex array has no plane; readers see a non-finite one,
            // like a zero-area face, instead of reading past the array.
            const float nan = std::numeric_limits<float>::quiet_NaN();
            t.normal = Vec3{nan, nan, nan};
            t.offset = nan;
            continue;
        }
        const Vec3& p0 = vertices[i0];
        const Vec3& p1 = vertices[i1];
        const Vec3& p2 = vertices[i2];
        // vec3Sub, vec3Cross and vec3Dot written out, operation for operation, so that a big
        // mesh's planes do not cost three calls a face.
        const Vec3 e1{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
        const Vec3 e0{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
        const Vec3 n{e1.y * e0.z - e1.z * e0.y, e1.z * e0.x - e1.x * e0.z,
                     e1.x * e0.y - e1.y * e0.x};
        // The squared length is taken in double: in float it overflows for faces a few
        // thousand kilometres across, which would leave a body of that size without planes.
        const double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
        t.normal = Vec3{static_cast<float>(n.x / length), static_cast<float>(n.y / length),
                        static_cast<float>(n.z / length)};
        t.offset = -(t.normal.x * p0.x + t.normal.y * p0.y + t.normal.z * p0.z);
    }
}
