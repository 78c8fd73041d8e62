#pragma once

// Single-precision 3-vector. Plain value type; the helpers take their output first.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

void vec3Add(Vec3* dst, const Vec3* a, const Vec3* b);
Vec3* vec3AddTo(Vec3* a, const Vec3* b);
void vec3Sub(Vec3* dst, const Vec3* a, const Vec3* b);
Vec3* vec3SubFrom(Vec3* a, const Vec3* b);
void vec3Scale(Vec3* dst, const Vec3* v, float s);
void vec3Cross(Vec3* dst, const Vec3* a, const Vec3* b);
float vec3Dot(const Vec3* a, const Vec3* b);
void vec3Copy(Vec3* dst, const Vec3* src);
