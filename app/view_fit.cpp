/*
 * Computes world-space boxes around the bodies and, from them, a view translation that shows them
 * all. The boxes from bodyBoxes() are meant as input to fitAllTranslation(), which merges them,
 * wraps a sphere around the result and derives the eye distance from the frustum.
 */
#include "app/view_fit.h"

#include <algorithm>
#include <cmath>

#include "render/view.h"
#include "sim/simulation.h"

std::vector<WorldBox> bodyBoxes(const Simulation& simulation) {
    std::vector<WorldBox> boxes;
    for (const BodyEntry& e : simulation.entries) {
        const BodyState& s = *e.body->current;
        bool any = false;
        WorldBox box;
        for (const auto& piece : *e.body->pieces) {
            for (const Vec3& v : piece->vertices) {
                // Body coordinates about the centre of mass, turned and moved into the world.
                Vec3 w;
                mat4TransformPoint(&w, &s.rotation, &v);
                vec3AddTo(&w, &s.position);
                // The first vertex seeds both corners; a default box could wrongly pull the origin
                // in.
                if (!any) {
                    box = {w, w};
                    any = true;
                }
                box.min = {std::min(box.min.x, w.x), std::min(box.min.y, w.y),
                           std::min(box.min.z, w.z)};
                box.max = {std::max(box.max.x, w.x), std::max(box.max.y, w.y),
                           std::max(box.max.z, w.z)};
            }
        }
        // A body without vertices adds no box, so positions in the result may not match those in
        // the entries.
        if (any) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

std::optional<Vec3> fitAllTranslation(const Mat4& viewRotation, const std::vector<WorldBox>& boxes,
                                      int width, int height) {
    if (boxes.empty()) {
        return std::nullopt;
    }
    WorldBox all = boxes.front();
    for (const WorldBox& b : boxes) {
        all.min = {std::min(all.min.x, b.min.x), std::min(all.min.y, b.min.y),
                   std::min(all.min.z, b.min.z)};
        all.max = {std::max(all.max.x, b.max.x), std::max(all.max.y, b.max.y),
                   std::max(all.max.z, b.max.z)};
    }
    const Vec3 centre{(all.min.x + all.max.x) * 0.5f, (all.min.y + all.max.y) * 0.5f,
                      (all.min.z + all.max.z) * 0.5f};
    Vec3 half;
    vec3Sub(&half, &all.max, &centre);
    const float radius = std::sqrt(vec3Dot(&half, &half));
    // Infinite or NaN coordinates end up in the radius, so this one test covers them.
    if (!std::isfinite(radius)) {
        return std::nullopt;
    }
    // The narrower half-angle of the frustum decides how far back the sphere fits.
    const float halfSide = std::min(FrustumHalfHeight, frustumHalfWidth(width, height));
    // The sine, not the tangent, because the sphere touches the side plane at a right angle to its
    // radius. With halfSide 0.75 and near 1 the sine is 0.75 / 1.25 = 0.6, so radius 6 needs
    // distance 10.
    const float sine = halfSide / std::sqrt(halfSide * halfSide + FrustumNear * FrustumNear);
    // The second term keeps the sphere's front beyond the near plane, even for radius 0.
    const float distance = std::max(radius / sine, radius + 2.0f * FrustumNear);
    Vec3 turned;
    mat4TransformPoint(&turned, &viewRotation, &centre);
    // The translation applies after the rotation, so it cancels the turned centre and puts it at
    // (0, 0, -distance).
    return Vec3{-turned.x, -turned.y, -turned.z - distance};
}
