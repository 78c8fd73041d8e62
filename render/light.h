#pragma once

#include "math/vec3.h"

// One light source of a scene: ten floats in this order.
struct Light {
    Vec3 diffuse;                     // r, g, b; alpha 1 when set
    float position[4] = {0, 0, 1, 0}; // world coordinates in the GL sense; w = 0: directional
    Vec3 ambient;                     // r, g, b; alpha 1 when set
};
static_assert(sizeof(Light) == 10 * sizeof(float));
