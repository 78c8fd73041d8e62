/*
 * Compares the volume, centre of mass and inertia tensor computed from triangle meshes with values
 * known in closed form. One parameterised test runs through a table of solids, and each entry
 * holds a function that builds its mesh only when the test runs. Two further tests cover a face
 * without area, which must change nothing, and solids without a usable volume, which must show up
 * as non-finite results.
 */
#include "sim/mass_properties.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/sim/meshes.h"

namespace {

struct Tensor {
    float xx, yy, zz, xy, yz, zx;
};

// The volume is signed, negative when the faces point inward; the mass is spread evenly over it.
struct Case {
    std::string name;
    std::function<std::unique_ptr<GeometryList>()> pieces;
    float mass;
    double volume;
    Vec3 centre;
    Tensor inertia;
};

const float kSixth = 1.0f / 6.0f;
const float kCos30 = std::sqrt(3.0f) / 2.0f;

const Case kCases[] = {
    {"unit cube",
     [] {
         return listOf(box({0, 0, 0}, {1, 1, 1}));
     },
     1,
     1,
     {0.5f, 0.5f, 0.5f},
     {kSixth, kSixth, kSixth, 0, 0, 0}},
    {"box 2x4x6",
     [] {
         // Each moment is m / 12 times the sum of the two other squared sides: 3 / 12 * (16 + 36)
         // = 13 about x.
         return listOf(box({0, 0, 0}, {2, 4, 6}));
     },
     3,
     48,
     {1, 2, 3},
     {13, 10, 5, 0, 0, 0}},
    {"corner tetrahedron",
     [] { return listOf(tetrahedron()); },
     1,
     1.0 / 6,
     {0.25f, 0.25f, 0.25f},
     {0.075f, 0.075f, 0.075f, 0.0125f, 0.0125f, 0.0125f}},
    {"moved cube",
     [] {
         return listOf(box({5, -2, 3}, {6, -1, 4}));
     },
     1,
     1,
     {5.5f, -1.5f, 3.5f},
     {kSixth, kSixth, kSixth, 0, 0, 0}},
    {"two cubes",
     [] {
         // Each cube's centre lies 1 from the common centre along x, so y and z gain m d^2: 2 *
         // (1/6 + 1) = 7/3, while x stays at 2/6.
         return listOf(box({0, 0, 0}, {1, 1, 1}), box({2, 0, 0}, {3, 1, 1}));
     },
     2,
     2,
     {1.5f, 0.5f, 0.5f},
     {1.0f / 3, 7.0f / 3, 7.0f / 3, 0, 0, 0}},
    {"inward cube",
     [] {
         // Reversed faces negate the volume and the integrals alike, so the sign cancels in the
         // centre and the tensor.
         return listOf(box({0, 0, 0}, {1, 1, 1}, true));
     },
     1,
     -1,
     {0.5f, 0.5f, 0.5f},
     {kSixth, kSixth, kSixth, 0, 0, 0}},
    {"mass 0",
     [] {
         // The centre must still be found, since it depends on the shape and not on the mass.
         return listOf(box({0, 0, 0}, {1, 1, 1}));
     },
     0,
     1,
     {0.5f, 0.5f, 0.5f},
     {0, 0, 0, 0, 0, 0}},
    // Faces with |nx| = |ny|: the choice of projection must not show in the result.
    {"cube turned 45 degrees",
     [] {
         return listOf(turnedAboutZ(box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), 45));
     },
     1,
     1,
     {0, 0, 0},
     {kSixth, kSixth, kSixth, 0, 0, 0}},
    // I' = R I R^T for the 2x4x6 box turned 30 degrees about z around its centre.
    {"box turned 30 degrees",
     [] {
         return listOf(turnedAboutZ(box({-1, -2, -3}, {1, 2, 3}), 30, {1, 1, 1}));
     },
     3,
     48,
     {1, 1, 1},
     {13 * 0.75f + 10 * 0.25f, 13 * 0.25f + 10 * 0.75f, 5, 3 * kCos30 * 0.5f, 0, 0}},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MassProperties : public ::testing::TestWithParam<Case> {};

TEST_P(MassProperties, ExactForPolyhedra) {
    const Case& c = GetParam();
    const auto pieces = c.pieces();
    Vec3 centre;
    Mat4 inertia;
    for (float& e : inertia.m) {
        e = 9; // all of it is written
    }
    massProperties(&centre, &inertia, c.mass, pieces.get());
    EXPECT_NEAR(meshVolume(pieces.get()), c.volume, 1e-5);
    EXPECT_NEAR(centre.x, c.centre.x, 1e-5f);
    EXPECT_NEAR(centre.y, c.centre.y, 1e-5f);
    EXPECT_NEAR(centre.z, c.centre.z, 1e-5f);
    const float tol = 2e-5f;
    // The matrix is a flat 4 x 4, so both halves are compared to prove it symmetric.
    const float* J = inertia.m;
    EXPECT_NEAR(J[0], c.inertia.xx, tol);
    EXPECT_NEAR(J[5], c.inertia.yy, tol);
    EXPECT_NEAR(J[10], c.inertia.zz, tol);
    EXPECT_NEAR(J[1], c.inertia.xy, tol);
    EXPECT_NEAR(J[4], c.inertia.xy, tol);
    EXPECT_NEAR(J[6], c.inertia.yz, tol);
    EXPECT_NEAR(J[9], c.inertia.yz, tol);
    EXPECT_NEAR(J[2], c.inertia.zx, tol);
    EXPECT_NEAR(J[8], c.inertia.zx, tol);
    // Outside the 3 x 3 block the matrix must match the identity, so that it works in 4 x 4
    // products.
    for (int i : {3, 7, 11, 12, 13, 14}) {
        EXPECT_EQ(J[i], 0.0f) << i;
    }
    EXPECT_EQ(J[15], 1.0f);
}

// Test names may hold only letters, digits and underscores, so "box 2x4x6" becomes "box_2x4x6".
// Case names must stay distinct after this replacement.
INSTANTIATE_TEST_SUITE_P(Solids, MassProperties, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            ch = '_';
        }
    }
    return n;
});

TEST(MassPropertiesFaults, ZeroAreaFaceAddsNothing) {
    auto cube = box({0, 0, 0}, {1, 1, 1});
    // Naming vertex 1 twice collapses the triangle to an edge, which has no area and no defined
    // normal.
    Triangle sliver;
    sliver.indices[0] = 0;
    sliver.indices[1] = 1;
    sliver.indices[2] = 1;
    cube->triangles.push_back(sliver);
    cube->computeTrianglePlanes();
    const auto pieces = listOf(std::move(cube));
    Vec3 centre;
    Mat4 inertia;
    massProperties(&centre, &inertia, 1, pieces.get());
    EXPECT_NEAR(meshVolume(pieces.get()), 1.0, 1e-9);
    EXPECT_NEAR(centre.x, 0.5f, 1e-6f);
    EXPECT_NEAR(inertia[0], kSixth, 1e-6f);
}

// massProperties returns no error code, so a non-finite value is the sign that a caller has to
// test for.
TEST(MassPropertiesFaults, UndefinedSolidsGiveNonFiniteResults) {
    struct Bad {
        const char* name;
        std::function<std::unique_ptr<GeometryList>()> pieces;
    };
    const Bad cases[] = {
        {"no pieces", [] { return std::make_unique<GeometryList>(); }},
        {"flat", [] { return listOf(flatSquare()); }},
        {"dangling index",
         [] {
             auto g = box({0, 0, 0}, {1, 1, 1});
             // A box has vertices 0 to 7, so 8 is the first index out of range.
             g->triangles[3].indices[1] = 8;
             return listOf(std::move(g));
         }},
        {"NaN vertex",
         [] {
             auto g = box({0, 0, 0}, {1, 1, 1});
             g->vertices[5].y = NAN;
             g->computeTrianglePlanes();
             return listOf(std::move(g));
         }},
    };
    for (const Bad& c : cases) {
        const auto pieces = c.pieces();
        Vec3 centre;
        Mat4 inertia;
        massProperties(&centre, &inertia, 1, pieces.get());
        // One non-finite value among the two is enough to pass.
        EXPECT_FALSE(std::isfinite(centre.x) && std::isfinite(inertia[0])) << c.name;
    }
}

} // namespace
