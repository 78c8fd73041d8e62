/*
 * Checks the 4 x 4 float matrix functions against results worked out by hand or by a second route,
 * such as vec3Cross. Expected matrices are written as rows and turned into column-major storage by
 * fromRows, so a test can compare elements by storage index. The functions under test write
 * through their first argument, and several tests fill that output with junk beforehand to show
 * that old contents do not survive.
 */
#include "math/mat4.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// Row-major literal to storage: element (r, c) goes to index r + 4c.
Mat4 fromRows(const float (&rows)[4][4]) {
    Mat4 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[r + 4 * c] = rows[r][c];
        }
    }
    return m;
}

Mat4 diagonal(float a, float b, float c, float d) {
    return fromRows({{a, 0, 0, 0}, {0, b, 0, 0}, {0, 0, c, 0}, {0, 0, 0, d}});
}

// The diagonal sits at indices 0, 5, 10 and 15, the multiples of 5. The default tolerance of 0
// demands exact values.
void expectIdentity(const Mat4& m, float tol = 0.0f) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(m[i], (i % 5 == 0) ? 1.0f : 0.0f, tol) << "element " << i;
    }
}

// Neither symmetric nor affine (the last row is 3 1 1 2), so swapped indices or a shortcut that
// assumes 0 0 0 1 there gives wrong results.
const float kGeneral[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {2, 6, 4, 8}, {3, 1, 1, 2}};

TEST(Mat4, BuildersOverwriteEveryElement) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) {
        m[i] = 9;
    }
    mat4Translation(&m, 1, 2, 3);
    const Mat4 t = fromRows({{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}});
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], t[i]);
    }
    // m still holds the translation 1, 2, 3 at indices 12 to 14, which the scale has to clear.
    mat4Scale(&m, 2, 3, 4);
    const Mat4 s = diagonal(2, 3, 4, 1);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(m[i], s[i]);
    }
    mat4Identity(&m);
    expectIdentity(m);
}

TEST(Mat4, DeterminantExpandsWithAlternatingSigns) {
    const Mat4 m = fromRows(kGeneral);
    // Along the first row: 1(-12) - 2(60) + 3(12) - 4(-42) = 72. With plus signs throughout it
    // would be -24.
    EXPECT_FLOAT_EQ(mat4Determinant(&m), 72.0f);
    const Mat4 s = diagonal(2, 3, 4, 1);
    EXPECT_FLOAT_EQ(mat4Determinant(&s), 24.0f);
}

TEST(Mat4, ProductAppliesTheRightFactorFirst) {
    Mat4 t;
    Mat4 s;
    Mat4 ts;
    mat4Translation(&t, 1, 2, 3);
    mat4Scale(&s, 2, 2, 2);
    // The point (1, 1, 1) is scaled to (2, 2, 2) and then moved to (3, 4, 5); the other order
    // would give (4, 6, 8).
    mat4Multiply(&ts, &t, &s);
    const Vec3 p{1, 1, 1};
    Vec3 r;
    mat4TransformPoint(&r, &ts, &p);
    EXPECT_FLOAT_EQ(r.x, 3);
    EXPECT_FLOAT_EQ(r.y, 4);
    EXPECT_FLOAT_EQ(r.z, 5);
    // Index convention of the product: C[r + 4c] = sum A[r + 4n] B[n + 4c].
    const Mat4 a = fromRows(kGeneral);
    Mat4 a2;
    mat4Multiply(&a2, &a, &a);
    EXPECT_FLOAT_EQ(a2[0 + 4 * 1], 1 * 2 + 2 * 6 + 3 * 6 + 4 * 1);
    EXPECT_FLOAT_EQ(a2[3 + 4 * 0], 3 * 1 + 1 * 5 + 1 * 2 + 2 * 3);
}

TEST(Mat4, TransposeSwapsRowsAndColumns) {
    const Mat4 a = fromRows(kGeneral);
    Mat4 t;
    mat4Transpose(&t, &a);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(t[r + 4 * c], a[c + 4 * r]);
        }
    }
}

// A state is refused as soon as any element of its matrices stops being finite, the translation
// and the last row included.
TEST(Mat4, FiniteLooksAtEveryElement) {
    EXPECT_TRUE(mat4Finite(fromRows(kGeneral)));
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        for (int i = 0; i < 16; ++i) {
            // A fresh matrix for each index, so that a bad value from an earlier pass cannot hide
            // an element that is not looked at.
            Mat4 m;
            m[i] = bad;
            EXPECT_FALSE(mat4Finite(m)) << "element " << i << " = " << bad;
        }
    }
}

TEST(Mat4Inverse, GeneralMatrixTimesInverseIsIdentity) {
    const Mat4 a = fromRows(kGeneral);
    Mat4 inv;
    // 0 means inverted and 1 singular. The product is then checked from both sides.
    ASSERT_EQ(mat4Inverse(&inv, &a), 0);
    Mat4 left;
    Mat4 right;
    mat4Multiply(&left, &inv, &a);
    mat4Multiply(&right, &a, &inv);
    expectIdentity(left, 1e-5f);
    expectIdentity(right, 1e-5f);
}

TEST(Mat4Inverse, TranslationInvertsToTheNegatedVector) {
    Mat4 t;
    Mat4 inv;
    mat4Translation(&t, 1.5f, -2, 7);
    ASSERT_EQ(mat4Inverse(&inv, &t), 0);
    Mat4 expected;
    mat4Translation(&expected, -1.5f, 2, -7);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(inv[i], expected[i]) << i;
    }
}

TEST(Mat4Inverse, SingularityIsRelativeToTheMatrixScale) {
    struct Case {
        Mat4 m;
        int result;
        Mat4 expected;
    };
    // k cubed is about 4.6e-9 and is accepted, while the 1000, 1000, 1e-8 case has determinant
    // 0.01 and is refused, so no fixed threshold on the determinant could pass this table.
    const float k = 1.0f / 600.0f;
    const Case cases[] = {
        // det 4.6e-9, but well-conditioned: a small cube's inertia is inverted like a big one's
        {diagonal(k, k, k, 1), 0, diagonal(600, 600, 600, 1)},
        {diagonal(0.02f, 0.01f, 0.1f, 1), 0, diagonal(50, 100, 10, 1)},
        // a heavy body's tiny collision matrix: det 1e-18
        {diagonal(1e-6f, 1e-6f, 1e-6f, 1), 0, diagonal(1e6f, 1e6f, 1e6f, 1)},
        // singular relative to its largest element, whatever that element's size
        {diagonal(1000, 1000, 1e-8f, 1), 1, Mat4{}},
        {diagonal(1, 1e-8f, 1, 1), 1, Mat4{}},
        {diagonal(0, 0, 0, 1), 1, Mat4{}},
        {diagonal(-2, 1, 1, 1), 0, diagonal(-0.5f, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        Mat4 out;
        out[4] = 3; // overwritten in both outcomes
        EXPECT_EQ(mat4Inverse(&out, &c.m), c.result);
        for (int i = 0; i < 16; ++i) {
            // The tolerance grows with the expected value, as floats do: 0.06 for 600, 100 for
            // 1e6, and 1e-4 for values up to 1.
            const float tolerance = 1e-4f * std::max(1.0f, std::fabs(c.expected[i]));
            EXPECT_NEAR(out[i], c.expected[i], tolerance) << "case result " << c.result << " " << i;
        }
    }
}

TEST(Mat4TransformPoint, HomogeneousDivisionOnlyWhenWIsNotOne) {
    Mat4 m;
    mat4Translation(&m, 2, 4, 6);
    const Vec3 p{2, 0, -2};
    Vec3 r;
    mat4TransformPoint(&r, &m, &p);
    EXPECT_FLOAT_EQ(r.x, 4);
    EXPECT_FLOAT_EQ(r.y, 4);
    EXPECT_FLOAT_EQ(r.z, 4);
    // Index 15 makes w = 2, so the moved point (4, 4, 4) becomes (2, 2, 2).
    m[15] = 2;
    mat4TransformPoint(&r, &m, &p);
    EXPECT_FLOAT_EQ(r.x, 2);
    EXPECT_FLOAT_EQ(r.y, 2);
    EXPECT_FLOAT_EQ(r.z, 2);
    // The bottom row's other entries take part in w as well.
    mat4Identity(&m);
    // Index 3 is row 3, column 0, so w = 0.5 * 2 + 1 = 2 and the point (2, 0, -2) is halved.
    m[3] = 0.5f;
    mat4TransformPoint(&r, &m, &p);
    EXPECT_FLOAT_EQ(r.x, 1);
    EXPECT_FLOAT_EQ(r.z, -1);
}

TEST(Mat4TransformPoint, OutputMayBeTheInput) {
    Mat4 m;
    mat4Rotation(&m, 0, 0, 1, 90);
    Vec3 p{1, 2, 3};
    // A quarter turn about z takes (x, y) to (-y, x). If x were stored before y is computed, y
    // would come out as -2 instead of 1.
    mat4TransformPoint(&p, &m, &p);
    EXPECT_NEAR(p.x, -2, 1e-6f);
    EXPECT_NEAR(p.y, 1, 1e-6f);
    EXPECT_NEAR(p.z, 3, 1e-6f);
}

TEST(Mat4CrossMatrix, ActsAsTheCrossProduct) {
    const Vec3 v{1.5f, -2, 0.5f};
    const Vec3 u{-3, 4, 2};
    Mat4 m;
    m[3] = 8; // everything outside the block except element 15 is cleared
    mat4CrossMatrix(&m, &v);
    Vec3 viaMatrix;
    Vec3 direct;
    mat4TransformPoint(&viaMatrix, &m, &u);
    vec3Cross(&direct, &v, &u);
    EXPECT_FLOAT_EQ(viaMatrix.x, direct.x);
    EXPECT_FLOAT_EQ(viaMatrix.y, direct.y);
    EXPECT_FLOAT_EQ(viaMatrix.z, direct.z);
    // Indices 0, 5 and 10 are the zero diagonal of the cross matrix; the others are the last row
    // and the translation. With element 15 at 1, w stays 1 and no division disturbs the product.
    for (int i : {0, 3, 5, 7, 10, 11, 12, 13, 14}) {
        EXPECT_EQ(m[i], 0.0f) << i;
    }
    EXPECT_EQ(m[15], 1.0f);
}

} // namespace
