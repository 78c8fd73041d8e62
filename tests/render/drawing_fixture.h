#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "geometry/geometry.h"
#include "math/mat4.h"
#include "math/vec3.h"
#include "render/gl_context.h"

using Pixel = std::array<std::uint8_t, 4>;

// The colour read back at (x, y), origin bottom left; alpha is left out of comparisons.
Pixel readPixel(int x, int y);
std::array<int, 3> rgb(const Pixel& p);
// 0..1 colour as the framebuffer's bytes.
std::array<int, 3> bytes(float r, float g, float b);

// A closed axis-aligned box of half size `half` around `centre`, faces outward, one material.
std::unique_ptr<Geometry> makeBox(Vec3 centre, float half, Vec3 colour);

// A square of half size `half` in the z = 0 plane facing +z, texture coordinates s = 0..1 from
// left to right and t = 0..1 from top to bottom; material 0 has `colour` and, when `textured`,
// the texture name `texture`.
std::unique_ptr<Geometry> makeSquare(float half, Vec3 colour, bool textured, int texture);

// A headless context of Size x Size pixels with the fixed projection and the eye at
// (0, 0, -viewTranslation.z) looking down -z. Drawing starts from a black, cleared frame.
class DrawingTest : public testing::Test {
  protected:
    static constexpr int Size = 64;
    static constexpr int Centre = Size / 2;

    void SetUp() override;
    void clear();

    Vec3 viewTranslation{0.0f, 0.0f, -5.0f};
    Mat4 viewRotation;
    std::unique_ptr<GlContext> context;
};
