#pragma once

#include <cmath>

// Single-precision 3-vector. Plain value type; the helpers take their output first.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Every helper reads its inputs before it writes, so dst may alias an input. The arithmetic is
// inline: the contact loops call it per contact and round.
inline void vec3Add(Vec3* dst, const Vec3* a, const Vec3* b) {
    *dst = Vec3{a->x + b->x, a->y + b->y, a->z + b->z};
}
Vec3* vec3AddTo(Vec3* a, const Vec3* b);
inline void vec3Sub(Vec3* dst, const Vec3* a, const Vec3* b) {
    *dst = Vec3{a->x - b->x, a->y - b->y, a->z - b->z};
}
Vec3* vec3SubFrom(Vec3* a, const Vec3* b);
inline void vec3Scale(Vec3* dst, const Vec3* v, float s) {
    *dst = Vec3{s * v->x, s * v->y, s * v->z};
}
inline void vec3Cross(Vec3* dst, const Vec3* a, const Vec3* b) {
    *dst = Vec3{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
}
inline float vec3Dot(const Vec3* a, const Vec3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}
// Whether every component is finite.
inline bool vec3Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
