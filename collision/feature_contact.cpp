#include "collision/feature_contact.h"

#include <algorithm>
#include <cmath>

#include "collision/triangle_pairs.h"

namespace kit {
namespace {

fcl::Vector3d unitNormal(const fcl::Vector3d t[3]) {
    return (t[1] - t[0]).cross(t[2] - t[0]).normalized();
}

// The corners of t that lie `gap` outside the plane (n, through p), when all of t lies at
// least that far outside: one for a corner, two for an edge.
int cornersAtGap(const fcl::Vector3d t[3], const fcl::Vector3d& n, const fcl::Vector3d& p,
                 double gap, fcl::Vector3d on[2], double even) {
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        double s = n.dot(t[i] - p) - gap;
        if (s < -even)
            return 0; // reaches nearer than the gap: not resting on the plane
        if (s <= even) {
            if (count < 2)
                on[count] = t[i];
            ++count;
        }
    }
    return count == 1 || count == 2 ? count : 0;
}

// Clips the segment (from, to) lying in the plane of triangle f to the triangle.
bool clipToFace(const fcl::Vector3d f[3], const fcl::Vector3d& n, fcl::Vector3d* from,
                fcl::Vector3d* to, double even) {
    double lo = 0.0, hi = 1.0;
    fcl::Vector3d d = *to - *from;
    for (int i = 0; i < 3; ++i) {
        fcl::Vector3d inward = n.cross(f[(i + 1) % 3] - f[i]).normalized();
        double s0 = inward.dot(*from - f[i]) + even, ds = inward.dot(d);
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

// The corners of `feature` resting `gap` outside `face`, brought onto the face and clipped to
// it.
bool restsOn(const fcl::Vector3d feature[3], const fcl::Vector3d face[3], const fcl::Vector3d& n,
             double gap, fcl::Vector3d* from, fcl::Vector3d* to, double even) {
    fcl::Vector3d on[2];
    int count = cornersAtGap(feature, n, face[0], gap, on, even);
    if (count == 0)
        return false;
    *from = on[0] - gap * n;
    *to = on[count - 1] - gap * n;
    return clipToFace(face, n, from, to, even);
}

} // namespace

FeatureContact featureOnFace(const fcl::Vector3d a[3], const fcl::Vector3d b[3], double gap,
                             double even) {
    FeatureContact out;
    fcl::Vector3d na = unitNormal(a), nb = unitNormal(b);
    if (!na.allFinite() || !nb.allFinite())
        return out;
    fcl::Vector3d from, to;
    if (restsOn(a, b, nb, gap, &from, &to, even)) {
        // a's edge or corner over b's face: back out to a's side.
        out.found = true;
        out.normal = nb;
        out.from = from + gap * nb;
        out.to = to + gap * nb;
    } else if (restsOn(b, a, na, gap, &from, &to, even)) {
        // b's edge or corner over a's face: the stretch lies on a already.
        out.found = true;
        out.normal = -na;
        out.from = from;
        out.to = to;
    }
    return out;
}

} // namespace kit
