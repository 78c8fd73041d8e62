/*
 * In-place vector sum and difference; both return the updated first operand, so calls nest.
 */
#include "math/vec3.h"

Vec3* vec3AddTo(Vec3* a, const Vec3* b) {
    vec3Add(a, a, b);
    return a;
}

Vec3* vec3SubFrom(Vec3* a, const Vec3* b) {
    vec3Sub(a, a, b);
    return a;
}
