#pragma once

#include "math/vec3.h"

// 4x4 single-precision matrix in OpenGL column-major order: row r, column c is m[r + 4c].
// The translation column is m[12..14]; a Mat4 can be handed to glMultMatrixf unchanged.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }
};

void mat4Identity(Mat4* m);
void mat4Translation(Mat4* m, float x, float y, float z);
void mat4Scale(Mat4* m, float x, float y, float z);
// Rotation by `angle` DEGREES about (x, y, z). The axis is not normalised on its own:
// a longer axis turns by more than the given angle.
void mat4Rotation(Mat4* m, float x, float y, float z, float angle);
// q = (w, x, y, z), assumed unit length.
void mat4FromQuaternion(Mat4* m, const float* q);
// Upper-left 3x3 block is the cross-product matrix of v (block * u == v x u); m[15] = 1.
void mat4CrossMatrix(Mat4* m, const Vec3* v);
float mat4Determinant(const Mat4* m);
// Whether every element is finite.
bool mat4Finite(const Mat4& m);
// |det| at or below this times s^3, s the largest |element| of the 3x3 block, is singular.
constexpr double kSingularRatio = 1e-7;
// 0 when inverted; 1 when singular relative to the matrix's scale (above), and then out is
// the identity.
int mat4Inverse(Mat4* out, const Mat4* m);
// dst = M * (p, 1), divided by w when w is not exactly 1.
inline void mat4TransformPoint(Vec3* dst, const Mat4* m, const Vec3* p) {
    const float* a = m->m;
    Vec3 r{a[0] * p->x + a[4] * p->y + a[8] * p->z + a[12],
           a[1] * p->x + a[5] * p->y + a[9] * p->z + a[13],
           a[2] * p->x + a[6] * p->y + a[10] * p->z + a[14]};
    const float w = a[3] * p->x + a[7] * p->y + a[11] * p->z + a[15];
    if (w != 1.0f) {
        r.x /= w;
        r.y /= w;
        r.z /= w;
    }
    *dst = r;
}

// out = a * b (out may alias neither input).
void mat4Multiply(Mat4* out, const Mat4* a, const Mat4* b);
void mat4Transpose(Mat4* out, const Mat4* m);
