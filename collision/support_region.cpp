#include "collision/support_region.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {
namespace {

struct Planar {
    double u, v;
    int index; // into the points
};

double turn(const Planar& o, const Planar& a, const Planar& b) {
    return (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u);
}

// Counter-clockwise hull (monotone chain) of points on a grid of whole numbers below 2^26, so
// that every turn is exact: points that rounding set a hair beside a line would otherwise be
// sorted out of order and wreck the chain. Collinear and repeated points are left out.
std::vector<Planar> hull(std::vector<Planar> p) {
    std::sort(p.begin(), p.end(), [](const Planar& a, const Planar& b) {
        return a.u < b.u || (a.u == b.u && a.v < b.v);
    });
    if (p.size() < 3)
        return p;
    std::vector<Planar> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0.0)
            --k;
        h[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(h[k - 2], h[k - 1], p[i]) <= 0.0)
            --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    return h;
}

} // namespace

SupportRegion supportRegion(const KitObject& first, const fcl::Vector3d& normal,
                            const std::vector<fcl::Vector3d>& points,
                            const std::vector<double>& separations) {
    SupportRegion out;
    if (points.empty())
        return out;
    // Tangent axes of the normal's plane.
    const fcl::Vector3d axis =
        std::fabs(normal.x()) < 0.6 ? fcl::Vector3d(1, 0, 0) : fcl::Vector3d(0, 1, 0);
    const fcl::Vector3d tu = normal.cross(axis).normalized(), tv = normal.cross(tu);
    double extent = 0.0;
    for (const fcl::Vector3d& p : points)
        extent = std::max(extent, (p - points[0]).norm());
    // A grid of a ten-millionth of the region's extent: far finer than anything a push could
    // tell apart, far coarser than rounding.
    const double cell = extent > 0.0 ? 1e-7 * extent : 1.0;
    std::vector<Planar> planar;
    planar.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const fcl::Vector3d d = points[i] - points[0];
        planar.push_back(
            {std::round(tu.dot(d) / cell), std::round(tv.dot(d) / cell), static_cast<int>(i)});
    }
    std::vector<Planar> corners = hull(std::move(planar));
    if (corners.size() == 2 && corners[0].u == corners[1].u && corners[0].v == corners[1].v)
        corners.resize(1);
    while (corners.size() > static_cast<std::size_t>(kSupportCorners)) {
        std::size_t least = 0;
        double leastArea = INFINITY;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Planar& before = corners[(i + corners.size() - 1) % corners.size()];
            const Planar& after = corners[(i + 1) % corners.size()];
            const double area = turn(before, corners[i], after);
            if (area < leastArea) {
                leastArea = area;
                least = i;
            }
        }
        corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(least));
    }
    out.corners = static_cast<int>(corners.size());
    for (int k = 0; k < out.corners; ++k) {
        const int i = corners[k].index;
        const fcl::Vector3d local = first.toObject(points[i]);
        for (int c = 0; c < 3; ++c)
            out.point[k][c] = local[c];
        out.separation[k] = separations[i];
    }
    return out;
}

} // namespace kit
