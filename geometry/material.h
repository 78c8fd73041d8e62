#pragma once

#include "math/vec3.h"

// Surface properties of a group of triangles. Only `color` (and the texture) show when drawn;
// diffuse and specular are kept as the file states them.
struct Material {
    static constexpr int Textured = 1; // bit 0 of flags

    int texture = 0; // GL texture name from loadTexture; meaningful only when textured
    Vec3 diffuse{0.0f, 0.0f, 0.0f};
    Vec3 specular{0.0f, 0.0f, 0.0f};
    Vec3 color{0.8f, 0.8f, 0.8f};
    int flags = 0;

    bool textured() const { return (flags & Textured) != 0; }
};

// Per-triangle material index and texture coordinates of corners 0, 1, 2.
struct TriangleSurface {
    float s[3] = {0.0f, 0.0f, 0.0f};
    float t[3] = {0.0f, 0.0f, 0.0f};
    int material = 0;
};
