/*
 * Cuts triangle a down by the three edges of b in turn, then walks the remaining polygon once to
 * gather its box, perimeter, area and centroid. When b has no area or no corner survives, the
 * patch goes back with its defaults, empty still true.
 */
#include "platform/collision/shared_patch.h"

#include <vector>

namespace kit {

SharedPatch sharedPatch(const fcl::Vector3d a[3], const fcl::Vector3d b[3]) {
    SharedPatch patch;
    fcl::Vector3d nb = (b[1] - b[0]).cross(b[2] - b[0]);
    if (nb.norm() == 0.0)
        return patch;
    nb.normalize();
    // Clip a against the inner side of each edge of b, within b's plane.
    std::vector<fcl::Vector3d> poly(a, a + 3), next;
    for (int i = 0; i < 3 && !poly.empty(); ++i) {
        const fcl::Vector3d& from = b[i];
        fcl::Vector3d inward = nb.cross(b[(i + 1) % 3] - from).normalized();
        next.clear();
        for (std::size_t k = 0; k < poly.size(); ++k) {
            const fcl::Vector3d& p = poly[k];
            const fcl::Vector3d& q = poly[(k + 1) % poly.size()];
            double sp = inward.dot(p - from), sq = inward.dot(q - from);
            // A corner exactly on the edge counts as inside, so triangles sharing just an edge can
            // give a patch that is not empty yet has no area.
            if (sp >= 0.0)
                next.push_back(p);
            // Just one end is inside, so sp - sq cannot be zero; sp = 3 and sq = -1 put the cut
            // three quarters of the way from p to q.
            if ((sp >= 0.0) != (sq >= 0.0))
                next.push_back(p + (q - p) * (sp / (sp - sq)));
        }
        poly.swap(next);
    }
    if (poly.empty())
        return patch;
    patch.empty = false;
    patch.lo = patch.hi = poly[0];
    fcl::Vector3d weighted = fcl::Vector3d::Zero();
    for (std::size_t k = 0; k < poly.size(); ++k) {
        const fcl::Vector3d& p = poly[k];
        const fcl::Vector3d& q = poly[(k + 1) % poly.size()];
        patch.lo = patch.lo.cwiseMin(p);
        patch.hi = patch.hi.cwiseMax(p);
        patch.perimeter += (q - p).norm();
        if (k >= 1 && k + 1 < poly.size()) { // fan from the first corner
            double area = 0.5 * (p - poly[0]).cross(q - poly[0]).norm();
            patch.area += area;
            weighted += area * (poly[0] + p + q) / 3.0;
        }
    }
    // Without area there is nothing to divide by, so the middle of the box stands in.
    patch.centroid = patch.area > 0.0 ? fcl::Vector3d(weighted / patch.area)
                                      : fcl::Vector3d(0.5 * (patch.lo + patch.hi));
    return patch;
}

} // namespace kit
