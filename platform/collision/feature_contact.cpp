#include "platform/collision/feature_contact.h"

#include <algorithm>
#include <cmath>

namespace kit {
namespace {

// Distances below this count as lying on the plane.
constexpr double kOnPlane = 1e-9;

fcl::Vector3d unitNormal(const fcl::Vector3d t[3]) {
    return (t[1] - t[0]).cross(t[2] - t[0]).normalized();
}

// Whether all of t lies on one side of the plane (n, through p) with one or two corners on it;
// those corners are returned.
int cornersOnPlane(const fcl::Vector3d t[3], const fcl::Vector3d& n, const fcl::Vector3d& p,
                   fcl::Vector3d on[2]) {
    int count = 0, above = 0, below = 0;
    for (int i = 0; i < 3; ++i) {
        double s = n.dot(t[i] - p);
        if (std::abs(s) <= kOnPlane) {
            if (count < 2)
                on[count] = t[i];
            ++count;
        } else {
            (s > 0 ? above : below)++;
        }
    }
    return (count == 1 || count == 2) && (above == 0 || below == 0) ? count : 0;
}

// Clips the segment (from, to) lying in the plane of triangle f to the triangle.
bool clipToFace(const fcl::Vector3d f[3], const fcl::Vector3d& n, fcl::Vector3d* from,
                fcl::Vector3d* to) {
    double lo = 0.0, hi = 1.0;
    fcl::Vector3d d = *to - *from;
    for (int i = 0; i < 3; ++i) {
        fcl::Vector3d inward = n.cross(f[(i + 1) % 3] - f[i]).normalized();
        double s0 = inward.dot(*from - f[i]) + kOnPlane, ds = inward.dot(d);
        if (ds == 0.0) {
            if (s0 < 0.0)
                return false;
        } else if (ds > 0.0) {
            lo = std::max(lo, -s0 / ds);
        } else {
            hi = std::min(hi, -s0 / ds);
        }
    }
    if (lo > hi)
        return false;
    fcl::Vector3d start = *from;
    *from = start + lo * d;
    *to = start + hi * d;
    return true;
}

// The corners of `feature` resting on `face`, clipped to it.
bool restsOn(const fcl::Vector3d feature[3], const fcl::Vector3d face[3], const fcl::Vector3d& n,
             FeatureContact* out) {
    fcl::Vector3d on[2];
    int count = cornersOnPlane(feature, n, face[0], on);
    if (count == 0)
        return false;
    out->from = on[0];
    out->to = on[count - 1];
    return clipToFace(face, n, &out->from, &out->to);
}

} // namespace

FeatureContact featureOnFace(const fcl::Vector3d a[3], const fcl::Vector3d b[3]) {
    FeatureContact out;
    fcl::Vector3d na = unitNormal(a), nb = unitNormal(b);
    if (!na.allFinite() || !nb.allFinite())
        return out;
    if (restsOn(a, b, nb, &out)) {
        out.found = true;
        out.normal = nb; // b's outward normal points at a's object
    } else if (restsOn(b, a, na, &out)) {
        out.found = true;
        out.normal = -na;
    }
    return out;
}

} // namespace kit
