/*
 * Finds the floor by measuring the bodies' vertices along three world axes, two lying in the plane
 * and one pointing against gravity. upOf and planeAxes build those axes, extentOf projects one
 * body on them, and findGroundPlane merges the ranges and turns the chosen one back into a world
 * point. The simulation is only read, with the bodies in the poses they have at the call.
 */
#include "render/ground_plane.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/simulation.h"

namespace {

// Applied to half the bodies' joint width: bodies spread over 4 m give 3 * 2 = 6.
constexpr float FloorlessReach = 3.0f;

Vec3 upOf(const Vec3& g) {
    const float length = std::sqrt(vec3Dot(&g, &g));
    // Written as a negation so that a NaN length also takes this branch.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return {0.0f, 0.0f, 1.0f};
    }
    return {-g.x / length, -g.y / length, -g.z / length};
}

// Two unit directions in the plane, at right angles to each other and to `up`.
void planeAxes(const Vec3& up, Vec3* u, Vec3* v) {
    // The helper axis must not be parallel to `up`, or the cross product would be zero and the
    // division below would break.
    const Vec3 other = std::fabs(up.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    vec3Cross(u, &up, &other);
    const float length = std::sqrt(vec3Dot(u, u));
    vec3Scale(u, u, 1.0f / length);
    vec3Cross(v, &up, u);
}

// The body's extent over the plane and along `up`, from its vertices in the world.
struct Extent {
    // Meaningless until `any` is set; the first vertex fills both ends.
    float low[3], high[3]; // along u, v, up
    bool any = false;
};

Extent extentOf(const RigidBody& body, const Vec3 axes[3]) {
    Extent e;
    const BodyState& s = *body.current;
    for (const auto& piece : *body.pieces) {
        for (const Vec3& local : piece->vertices) {
            Vec3 w;
            mat4TransformPoint(&w, &s.rotation, &local);
            vec3AddTo(&w, &s.position);
            for (int k = 0; k < 3; ++k) {
                const float d = vec3Dot(&w, &axes[k]);
                e.low[k] = e.any ? std::min(e.low[k], d) : d;
                e.high[k] = e.any ? std::max(e.high[k], d) : d;
            }
            e.any = true;
        }
    }
    return e;
}

} // namespace

GroundPlane findGroundPlane(const Simulation& simulation) {
    GroundPlane plane;
    plane.up = upOf(simulation.gravity);
    Vec3 axes[3];
    planeAxes(plane.up, &axes[0], &axes[1]);
    axes[2] = plane.up;
    float widest = -1.0f;
    Extent floor;
    Extent all;
    for (const BodyEntry& e : simulation.entries) {
        const Extent x = extentOf(*e.body, axes);
        if (!x.any) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            all.low[k] = all.any ? std::min(all.low[k], x.low[k]) : x.low[k];
            all.high[k] = all.any ? std::max(all.high[k], x.high[k]) : x.high[k];
        }
        all.any = true;
        const float width = std::max(x.high[0] - x.low[0], x.high[1] - x.low[1]);
        // Of equally wide fixed bodies the first entry wins. Since `widest` starts at -1, a fixed
        // body of zero width still counts.
        if (e.body->fixed() && width > widest) {
            widest = width;
            floor = x;
        }
    }
    const Extent& base = widest >= 0.0f ? floor : all;
    if (!base.any) {
        return plane;
    }
    plane.height = widest >= 0.0f ? base.high[2] : base.low[2];
    const float midU = 0.5f * (base.low[0] + base.high[0]);
    const float midV = 0.5f * (base.low[1] + base.high[1]);
    // Without a floor the grid reaches well beyond the bodies, to show where they stand.
    const float half = 0.5f * std::max(base.high[0] - base.low[0], base.high[1] - base.low[1]);
    plane.extent = std::max(1.0f, widest >= 0.0f ? half : FloorlessReach * half);
    // The axes are orthonormal, so the dot products are coordinates along them and this sum gives
    // the world point back.
    plane.centre = {axes[0].x * midU + axes[1].x * midV + axes[2].x * plane.height,
                    axes[0].y * midU + axes[1].y * midV + axes[2].y * plane.height,
                    axes[0].z * midU + axes[1].z * midV + axes[2].z * plane.height};
    return plane;
}
