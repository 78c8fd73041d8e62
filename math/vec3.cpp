#include "math/vec3.h"

#include <cmath>

Vec3* vec3AddTo(Vec3* a, const Vec3* b) {
    vec3Add(a, a, b);
    return a;
}

Vec3* vec3SubFrom(Vec3* a, const Vec3* b) {
    vec3Sub(a, a, b);
    return a;
}

bool vec3Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
