/*
 * Clips triangles by half-spaces and measures what remains. overTriangle feeds each clipBelow
 * result into the next cut, and shapeOf reduces a finished polygon to area, perimeter and
 * centroid, relying on its corners being convex and in order.
 */
#include "collision/polygon_clip.h"

namespace kit {

Polygon clipBelow(const Polygon& polygon, const fcl::Vector3d& along, double limit) {
    Polygon out;
    for (int k = 0; k < polygon.size(); ++k) {
        const fcl::Vector3d& p = polygon[k];
        const fcl::Vector3d& q = polygon[(k + 1) % polygon.size()];
        double sp = limit - along.dot(p), sq = limit - along.dot(q); // >= 0: kept
        if (sp >= 0.0)
            out.push_back(p);
        // The signs differ, so the divisor cannot be zero: sp = 1 and sq = -3 cut a quarter of the
        // way from p to q. A corner exactly on the plane may be stored more than once.
        if ((sp >= 0.0) != (sq >= 0.0))
            out.push_back(p + (q - p) * (sp / (sp - sq)));
    }
    return out;
}

Polygon overTriangle(const fcl::Vector3d a[3], const fcl::Vector3d b[3]) {
    fcl::Vector3d nb = (b[1] - b[0]).cross(b[2] - b[0]);
    if (nb.norm() == 0.0)
        return {};
    nb.normalize();
    Polygon polygon(a, 3);
    // Reversing b's winding flips both its edges and nb, so outward still points out.
    for (int i = 0; i < 3 && !polygon.empty(); ++i) {
        // Outward across the edge from b[i] to b[i + 1], within b's plane.
        fcl::Vector3d outward = (b[(i + 1) % 3] - b[i]).cross(nb).normalized();
        polygon = clipBelow(polygon, outward, outward.dot(b[i]));
    }
    return polygon;
}

PolygonShape shapeOf(const Polygon& polygon) {
    PolygonShape shape;
    if (polygon.empty())
        return shape;
    fcl::Vector3d weighted = fcl::Vector3d::Zero(), corners = fcl::Vector3d::Zero();
    for (int k = 0; k < polygon.size(); ++k) {
        const fcl::Vector3d& p = polygon[k];
        const fcl::Vector3d& q = polygon[(k + 1) % polygon.size()];
        corners += p;
        shape.perimeter += (q - p).norm();
        // Repeated corners only add fan triangles of zero area, which leave the weighted centroid
        // unchanged.
        if (k >= 1 && k + 1 < polygon.size()) { // fan from the first corner
            double area = 0.5 * (p - polygon[0]).cross(q - polygon[0]).norm();
            shape.area += area;
            weighted += area * (polygon[0] + p + q) / 3.0;
        }
    }
    shape.centroid = shape.area > 0.0 ? fcl::Vector3d(weighted / shape.area)
                                      : fcl::Vector3d(corners / double(polygon.size()));
    return shape;
}

} // namespace kit
