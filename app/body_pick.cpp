/*
 * Turns a pointer position into a place in the scene: pointerRay builds a world ray, pickBody
 * finds the nearest triangle along it, and rayOnEyePlane meets it with a plane facing the eye.
 * Distances are ray parameters, in units of the direction's length, so they compare only between
 * hits on the same ray.
 */
#include "app/body_pick.h"

#include <cmath>

#include "render/view.h"
#include "sim/simulation.h"

namespace {

// The view rotation is orthonormal: its transpose takes eye directions back to the world.
Vec3 toWorld(const Mat4& rotation, const Vec3& eye) {
    Mat4 back;
    mat4Transpose(&back, &rotation);
    Vec3 out;
    mat4TransformPoint(&out, &back, &eye);
    return out;
}

// Moeller-Trumbore; the ray parameter of the hit, or nothing.
std::optional<float> hitTriangle(const WorldRay& ray, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 e1, e2, p, s, q;
    vec3Sub(&e1, &b, &a);
    vec3Sub(&e2, &c, &a);
    vec3Cross(&p, &ray.direction, &e2);
    const float det = vec3Dot(&e1, &p);
    // A ray parallel to the triangle, or a triangle without area, brings the determinant to zero,
    // and the divisions below would fail. Taking the absolute value lets the ray hit either face.
    if (std::fabs(det) < 1e-12f) {
        return std::nullopt;
    }
    vec3Sub(&s, &ray.origin, &a);
    const float u = vec3Dot(&s, &p) / det;
    if (u < 0.0f || u > 1.0f) {
        return std::nullopt;
    }
    vec3Cross(&q, &s, &e1);
    const float v = vec3Dot(&ray.direction, &q) / det;
    if (v < 0.0f || u + v > 1.0f) {
        return std::nullopt;
    }
    const float t = vec3Dot(&e2, &q) / det;
    // Written as a negation so that NaN is refused along with hits at or behind the origin.
    if (!(t > 0.0f)) {
        return std::nullopt;
    }
    return t;
}

} // namespace

WorldRay pointerRay(const ViewNavigation& view, int x, int y) {
    const int w = view.viewWidth > 0 ? view.viewWidth : 1;
    const int h = view.viewHeight > 0 ? view.viewHeight : 1;
    // The half pixel aims at the centre: in a view 4 wide, x = 0 gives -0.75 and x = 3 gives 0.75.
    // Rows count downwards, so ny has its sign turned.
    const float nx = 2.0f * (x + 0.5f) / w - 1.0f;
    const float ny = 1.0f - 2.0f * (y + 0.5f) / h;
    const Vec3 eyeDirection{nx * frustumHalfWidth(w, h), ny * FrustumHalfHeight, -FrustumNear};
    // The modelview is translate(t) * R: the eye sits at R^T (-t) in the world.
    const Vec3 back{-view.viewTranslation.x, -view.viewTranslation.y, -view.viewTranslation.z};
    return {toWorld(view.viewRotation, back), toWorld(view.viewRotation, eyeDirection)};
}

Vec3 eyeForward(const ViewNavigation& view) {
    return toWorld(view.viewRotation, Vec3{0.0f, 0.0f, -1.0f});
}

std::optional<BodyPick> pickBody(const Simulation& simulation, const WorldRay& ray) {
    std::optional<BodyPick> best;
    for (int i = 0; i < simulation.bodyCount(); ++i) {
        const RigidBody& body = *simulation.entries[i].body;
        const BodyState& s = *body.current;
        // The ray in body coordinates, where the vertices are.
        Vec3 offset;
        vec3Sub(&offset, &ray.origin, &s.position);
        WorldRay local;
        // Only the origin is shifted by the body's position; a direction is merely rotated. The
        // ray parameter is therefore the same in both frames, and one value yields both localPoint
        // and worldPoint.
        mat4TransformPoint(&local.origin, &s.rotationTranspose, &offset);
        mat4TransformPoint(&local.direction, &s.rotationTranspose, &ray.direction);
        for (const auto& piece : *body.pieces) {
            const auto& v = piece->vertices;
            for (const Triangle& t : piece->triangles) {
                const auto along =
                    hitTriangle(local, v[t.indices[0]], v[t.indices[1]], v[t.indices[2]]);
                // At an equal parameter the earlier hit stays, so a tie between bodies goes to the
                // lower entry index.
                if (!along || (best && *along >= best->along)) {
                    continue;
                }
                BodyPick pick;
                pick.entry = i;
                pick.along = *along;
                vec3Scale(&pick.localPoint, &local.direction, *along);
                vec3AddTo(&pick.localPoint, &local.origin);
                vec3Scale(&pick.worldPoint, &ray.direction, *along);
                vec3AddTo(&pick.worldPoint, &ray.origin);
                best = pick;
            }
        }
    }
    return best;
}

std::optional<Vec3> rayOnEyePlane(const WorldRay& ray, const Vec3& point, const Vec3& forward) {
    const float facing = vec3Dot(&ray.direction, &forward);
    if (std::fabs(facing) < 1e-12f) {
        return std::nullopt;
    }
    Vec3 toPoint;
    vec3Sub(&toPoint, &point, &ray.origin);
    // Both dot products are measured along forward: a point 10 ahead with facing 0.5 gives t = 20.
    const float t = vec3Dot(&toPoint, &forward) / facing;
    if (!(t > 0.0f)) {
        return std::nullopt;
    }
    Vec3 out;
    vec3Scale(&out, &ray.direction, t);
    vec3AddTo(&out, &ray.origin);
    return out;
}
