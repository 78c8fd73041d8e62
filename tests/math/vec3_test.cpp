/*
 * Checks the vector functions, which write through an output pointer, on small values worked out
 * by hand. The in-place forms must also return the address of the vector they changed, so that a
 * result can be passed straight on.
 */
#include "math/vec3.h"

#include <gtest/gtest.h>

namespace {

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(Vec3, ArithmeticComponentwise) {
    const Vec3 a{1, 2, 3};
    const Vec3 b{-4, 0.5f, 2};
    Vec3 r;
    vec3Add(&r, &a, &b);
    expectVec(r, -3, 2.5f, 5);
    vec3Sub(&r, &a, &b);
    expectVec(r, 5, 1.5f, 1);
    vec3Scale(&r, &a, -2);
    expectVec(r, -2, -4, -6);
    EXPECT_FLOAT_EQ(vec3Dot(&a, &b), -4 + 1 + 6);
}

TEST(Vec3, InPlaceFormsReturnTheirTarget) {
    Vec3 a{1, 2, 3};
    const Vec3 b{1, 1, 1};
    EXPECT_EQ(vec3AddTo(&a, &b), &a);
    expectVec(a, 2, 3, 4);
    EXPECT_EQ(vec3SubFrom(&a, &b), &a);
    expectVec(a, 1, 2, 3);
}

TEST(Vec3, CrossFollowsTheRightHandRule) {
    struct Case {
        Vec3 a, b, expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    for (const Case& c : cases) {
        Vec3 r;
        vec3Cross(&r, &c.a, &c.b);
        expectVec(r, c.expected.x, c.expected.y, c.expected.z);
    }
}

TEST(Vec3, CrossIntoOneOfItsInputs) {
    // Contact code writes results over an operand; every component must use the old values.
    Vec3 a{1, 2, 3};
    const Vec3 b{4, 5, 6};
    // The expected y is 3 * 4 - 1 * 6 = 6. If x had already been replaced by -3, y would come out
    // as 3 * 4 + 3 * 6 = 30.
    vec3Cross(&a, &a, &b);
    expectVec(a, -3, 6, -3);
}

} // namespace
