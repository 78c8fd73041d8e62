/*
 * Pins down the sense, scale and layout of the rotation builders by turning known points and by
 * reading single elements. Angles go in as degrees, and most results are compared within kTol
 * because sines and cosines are rounded. The last test ties the quaternion builder to the
 * axis-angle one, so a change of convention in either shows up there.
 */
#include "math/mat4.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

constexpr float kTol = 1e-6f;

Vec3 apply(const Mat4& m, Vec3 p) {
    Vec3 r;
    mat4TransformPoint(&r, &m, &p);
    return r;
}

void expectNear(const Vec3& v, const Vec3& e, float tol = kTol) {
    EXPECT_NEAR(v.x, e.x, tol);
    EXPECT_NEAR(v.y, e.y, tol);
    EXPECT_NEAR(v.z, e.z, tol);
}

TEST(Mat4Rotation, QuarterTurnAboutZ) {
    Mat4 m;
    mat4Rotation(&m, 0, 0, 1, 90);
    // The cosine of 90 degrees does not come out as exactly zero in floating point, so the two
    // cosine elements get a tolerance. The sine sits in m[1] and its negative in m[4].
    EXPECT_NEAR(m[0], 0.0f, kTol);
    EXPECT_FLOAT_EQ(m[1], 1.0f);
    EXPECT_FLOAT_EQ(m[4], -1.0f);
    EXPECT_NEAR(m[5], 0.0f, kTol);
    EXPECT_FLOAT_EQ(m[10], 1.0f);
    for (int i : {3, 7, 11, 12, 13, 14}) {
        EXPECT_EQ(m[i], 0.0f) << i;
    }
    EXPECT_EQ(m[15], 1.0f);
}

TEST(Mat4Rotation, PositiveAnglesTurnCounterClockwise) {
    struct Case {
        Vec3 axis, in, out;
    };
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        Mat4 m;
        mat4Rotation(&m, c.axis.x, c.axis.y, c.axis.z, 90);
        expectNear(apply(m, c.in), c.out);
    }
}

TEST(Mat4Rotation, LongerAxisTurnsFurther) {
    Mat4 m;
    mat4Rotation(&m, 0, 0, 2, 90);
    // The ratio m[1] / m[0] is the tangent of the turn. The expected 126.87 is 2 * atan(2 *
    // tan(45)): the axis length multiplies the tangent of the half angle, so only a unit axis
    // turns by exactly the angle passed in.
    const float degrees = std::atan2(m[1], m[0]) * 180.0f / 3.14159265f;
    EXPECT_NEAR(degrees, 126.87f, 0.01f);
}

TEST(Mat4Rotation, ZeroAxisGivesIdentityForAnyAngle) {
    for (float angle : {0.0f, 30.0f, 90.0f, 180.0f, 360.0f, -270.0f, 1000.0f}) {
        Mat4 m;
        m[3] = 7; // every element is overwritten
        mat4Rotation(&m, 0, 0, 0, angle);
        for (int i = 0; i < 16; ++i) {
            EXPECT_NEAR(m[i], (i % 5 == 0) ? 1.0f : 0.0f, kTol) << angle << " " << i;
        }
    }
}

TEST(Mat4Rotation, ObliqueAxisIsOrthonormalAndFixesTheAxis) {
    const float k = 1.0f / std::sqrt(3.0f);
    Mat4 m;
    mat4Rotation(&m, k, k, k, 120);
    expectNear(apply(m, {1, 1, 1}), {1, 1, 1}, 1e-5f);
    // A third of a turn about the diagonal cycles the axes.
    expectNear(apply(m, {1, 0, 0}), {0, 1, 0}, 1e-5f);
    Mat4 t;
    Mat4 p;
    mat4Transpose(&t, &m);
    mat4Multiply(&p, &m, &t);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(p[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-6f) << i;
    }
}

TEST(Mat4FromQuaternion, MatchesTheAxisAngleBuilder) {
    const float s = std::sin(0.35f);
    const float c = std::cos(0.35f);
    const Vec3 axis{0.6f, 0.0f, 0.8f};
    // The scalar part comes first. The half angle is 0.35 radians, so the full turn is 0.7, about
    // 40.1 degrees, and the axis has unit length because 0.36 + 0.64 = 1.
    const float q[4] = {c, axis.x * s, axis.y * s, axis.z * s};
    Mat4 fromQ;
    Mat4 fromAngle;
    fromQ[12] = 5; // overwritten with zero translation
    mat4FromQuaternion(&fromQ, q);
    mat4Rotation(&fromAngle, axis.x, axis.y, axis.z, 0.7f * 180.0f / 3.14159265f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(fromQ[i], fromAngle[i], 1e-6f) << i;
    }
}

} // namespace
