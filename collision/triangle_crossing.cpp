#include "collision/triangle_crossing.h"

#include <algorithm>
#include <limits>

namespace kit {
namespace {

// Below this a sign counts as zero: coordinates come from rotations of float data.
constexpr double kPlaneSlack = 1e-12;

// min(how far above, how far below) of a triangle's corners relative to a plane, or 0 when all
// corners are on one side.
double straddle(const double s[3]) {
    double above = std::max({s[0], s[1], s[2]});
    double below = -std::min({s[0], s[1], s[2]});
    return std::max(0.0, std::min(above, below));
}

// Interval of the line parameter (along `dir`) where triangle t meets the plane whose signed
// distances of t's corners are s; t must straddle that plane.
void meetInterval(const fcl::Vector3d t[3], const double s[3], const fcl::Vector3d& dir, double* lo,
                  double* hi) {
    *lo = std::numeric_limits<double>::infinity();
    *hi = -*lo;
    auto take = [&](const fcl::Vector3d& p) {
        double u = dir.dot(p);
        *lo = std::min(*lo, u);
        *hi = std::max(*hi, u);
    };
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        if (std::abs(s[i]) <= kPlaneSlack)
            take(t[i]);
        else if ((s[i] > kPlaneSlack && s[j] < -kPlaneSlack) ||
                 (s[i] < -kPlaneSlack && s[j] > kPlaneSlack))
            take(t[i] + (t[j] - t[i]) * (s[i] / (s[i] - s[j])));
    }
}

} // namespace

double triangleCrossingDepth(const fcl::Vector3d a[3], const fcl::Vector3d b[3]) {
    fcl::Vector3d na = (a[1] - a[0]).cross(a[2] - a[0]);
    fcl::Vector3d nb = (b[1] - b[0]).cross(b[2] - b[0]);
    double la = na.norm(), lb = nb.norm();
    if (la == 0.0 || lb == 0.0)
        return 0.0; // a triangle without area cuts nothing
    na /= la;
    nb /= lb;
    double sa[3], sb[3]; // corners of a against b's plane and of b against a's
    for (int i = 0; i < 3; ++i) {
        sa[i] = nb.dot(a[i] - b[0]);
        sb[i] = na.dot(b[i] - a[0]);
    }
    double depth = std::min(straddle(sa), straddle(sb));
    if (depth <= kPlaneSlack)
        return 0.0;
    fcl::Vector3d dir = na.cross(nb);
    double ld = dir.norm();
    if (ld < 1e-12)
        return 0.0; // parallel planes cannot both be straddled beyond the slack
    dir /= ld;
    double loA, hiA, loB, hiB;
    meetInterval(a, sa, dir, &loA, &hiA);
    meetInterval(b, sb, dir, &loB, &hiB);
    double shared = std::min(hiA, hiB) - std::max(loA, loB);
    return std::max(0.0, std::min(depth, shared));
}

} // namespace kit
