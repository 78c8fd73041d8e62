/*
 * Checks what single scene statements do to the bodies and tables: attaching pieces, the order of
 * transforms, mass and fixed, pair values, and the lookup of geometry and texture files. Each test
 * loads a short text through the fixture and reads the result from the simulation. Frames are the
 * common thread, since a statement acts with the transform and mass in force where it stands, and
 * closing a brace brings back the outer ones. Two tables of cases, for mass and for pairs, each
 * run through one shared test body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "scene/scene_loader.h"
#include "tests/scene/scene_loading.h"

namespace {

using Lines = std::vector<std::string>;

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

// Mean of a piece's vertices: the centre of a box piece.
Vec3 centre(const Geometry& g) {
    Vec3 sum;
    for (const Vec3& v : g.vertices)
        vec3AddTo(&sum, &v);
    // Each corner of a box counts equally, so the mean is its centre. The piece must have at least
    // one vertex, as the count is a divisor.
    vec3Scale(&sum, &sum, 1.0f / static_cast<float>(g.vertexCount()));
    return sum;
}

class SceneStatements : public SceneLoadingTest {};

// Attached pieces wait for the next body statement and become part of that body, each keeping the
// placement of the frame it was attached in.
TEST_F(SceneStatements, AttachedPiecesJoinTheNextBodyEachPlacedByItsOwnFrame) {
    write("tall.geo", boxGeometry(1, 1, 3));
    // The cubes land at (-2, 0, 1) and (2, 0, 1). The rotation is written after them and so turns
    // only the tall box. The last two attach statements have no body after them: they produce
    // neither a piece nor an error.
    auto scene = load("translate(0, 0, 1);\n"
                      "{ translate(-2, 0, 0); attach(\"box.geo\"); }\n"
                      "{ translate(2, 0, 0); attach(\"box.geo\"); }\n"
                      "rotate(1, 0, 0, 90);\n"
                      "body(\"tall.geo\");\n"
                      "attach(\"box.geo\");\n"
                      "attach(\"box.geo\");\n");
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    ASSERT_EQ(scene->bodyCount(), 1);
    RigidBody& b = body(*scene, 0);
    ASSERT_EQ(b.pieces->count(), 3);
    // Two unit cubes and a tall box turned to lie along y, all at height 1: the centre of mass
    // is (0, 0, 1) and the pieces sit around it in list order.
    expectVec(b.current->position, 0, 0, 1);
    expectVec(centre(*(*b.pieces)[0]), -2, 0, 0);
    expectVec(centre(*(*b.pieces)[1]), 2, 0, 0);
    const Geometry& tall = *(*b.pieces)[2];
    expectVec(centre(tall), 0, 0, 0);
    expectVec(tall.vertices[7], 0.5f, -1.5f, 0.5f); // (0.5, 0.5, 1.5) turned about x
    // glIsList is true only for a list that has been compiled, which says more than a nonzero name
    // would. It needs a current OpenGL context.
    for (const auto& piece : *b.pieces)
        EXPECT_TRUE(glIsList(piece->displayList));
    EXPECT_EQ(b.mass, 1.0f); // one mass for the whole body, whatever its pieces
}

TEST_F(SceneStatements, TransformsActInReverseOrderOfWriting) {
    // The first box, centred at (1, 0, 0) in the inner frame, is scaled to (2, 0, 0), turned to
    // (0, 2, 0) and lifted to (0, 2, 2).
    auto scene = load("translate(0, 0, 2); rotate(0, 0, 1, 90); scale(2, 1, 1);\n"
                      "{ translate(1, 0, 0); body(\"box.geo\"); }\n"
                      "body(\"box.geo\");\n");
    ASSERT_NE(scene, nullptr);
    // Scaled first, then turned, then lifted; the inner frame moves along the scaled, turned x.
    expectVec(body(*scene, 0).current->position, 0, 2, 2);
    // Outside the braces the inner translation no longer applies, so this box is only lifted.
    expectVec(body(*scene, 1).current->position, 0, 0, 2);
    // The corner (0.5, 0.5, 0.5) is scaled to (1, 0.5, 0.5), then turned 90 degrees about z to
    // (-0.5, 1, 0.5). The lift is missing because vertices are relative to the centre of mass.
    expectVec((*body(*scene, 1).pieces)[0]->vertices[7], -0.5f, 1, 0.5f);
}

// Statements to put before a body, and the fixed flag and mass that the body should then have.
struct MassCase {
    const char* name;
    const char* statements;
    bool fixed;
    float mass;
};

void PrintTo(const MassCase& c, std::ostream* out) {
    *out << c.name;
}

class BodyMass : public SceneStatements, public testing::WithParamInterface<MassCase> {};

// The statements and the body share one text, so a brace left open, as in InnerFrameInherits, puts
// the body inside that inner frame.
TEST_P(BodyMass, ComesFromTheFrame) {
    auto scene = load(std::string(GetParam().statements) + " body(\"box.geo\");\n");
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    RigidBody& b = body(*scene, 0);
    EXPECT_EQ(b.fixed(), GetParam().fixed);
    EXPECT_EQ(b.mass, GetParam().mass);
}

// A fixed body has mass 0 wherever the mass statements stand, even a negative one, and mass = 0 in
// turn makes a body fixed. Any nonzero number, such as 0.5, switches fixed on. NotFixedAgain shows
// that it can be switched off and a mass given after that.
INSTANTIATE_TEST_SUITE_P(
    Frames, BodyMass,
    testing::Values(MassCase{"Default", "", false, 1},
                    MassCase{"MassZeroIsFixed", "mass = 0;", true, 0},
                    MassCase{"FixedOverridesMass", "mass = 3; fixed = true; mass = 4;", true, 0},
                    MassCase{"FixedIgnoresANegativeMass", "fixed = true; mass = -1;", true, 0},
                    MassCase{"FixedByANumber", "fixed = 0.5;", true, 0},
                    MassCase{"NotFixedAgain", "fixed = true; fixed = false; mass = 3;", false, 3},
                    MassCase{"ClosedFrameForgets", "{ fixed = true; mass = 2; }", false, 1},
                    MassCase{"InnerFrameInherits", "mass = 2.5; {", false, 2.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// Three bodies, then one pair statement; which entries of the friction table it set.
struct PairCase {
    const char* name;
    const char* statement;
    std::vector<std::pair<int, int>> set; // each with its mirror
    Lines warnings;
};

void PrintTo(const PairCase& c, std::ostream* out) {
    *out << c.name;
}

class PairStatement : public SceneStatements, public testing::WithParamInterface<PairCase> {};

TEST_P(PairStatement, SetsThePairsItNames) {
    auto scene = load("{ translate(0, 0, 0); body(\"box.geo\"); }\n"
                      "{ translate(3, 0, 0); body(\"box.geo\"); }\n"
                      "{ translate(6, 0, 0); body(\"box.geo\"); }\n" +
                      std::string(GetParam().statement) + '\n');
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    EXPECT_EQ(formatted(diagnostics), GetParam().warnings);
    const PairTable& friction = scene->contactModel->materials.friction;
    const PairTable& restitution = scene->contactModel->materials.restitution;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            // Set for either order of the indices, because the case lists each pair once and the
            // table must hold it both ways.
            bool named = false;
            for (auto [i, j] : GetParam().set)
                named = named || (a == i && b == j) || (a == j && b == i);
            if (a == b && !named)
                continue; // a body's pair with itself is never given a value
            SCOPED_TRACE(testing::Message() << "[" << a << "][" << b << "]");
            // Each case writes 0.1; a pair that is not named must keep 0.5, the default in force
            // when its bodies were made.
            EXPECT_FLOAT_EQ(friction(a, b), named ? 0.1f : 0.5f);
            if (a != b) {
                // A friction statement must leave the restitution table as it was.
                EXPECT_FLOAT_EQ(restitution(a, b), 0.5f);
            }
        }
    }
}

// An index is cut to a whole number before its sign counts: -0.5 becomes body 0, not "every body",
// and 1.9 becomes body 1. With both indices negative no pair is set and no warning is given. A
// single default after the bodies changes no existing pair. A body that does not exist cancels the
// whole statement, even if the other index is negative, and 1e30, far beyond the range of an int,
// must end in the same warning.
INSTANTIATE_TEST_SUITE_P(
    Rules, PairStatement,
    testing::Values(
        PairCase{"BothGiven", "friction(2, 0) = 0.1;", {{0, 2}}, {}},
        PairCase{
            "NegativeStandsForEveryBody", "friction(-1, 2) = 0.1;", {{2, 0}, {2, 1}, {2, 2}}, {}},
        PairCase{"NegativeSecond", "friction(1, -3) = 0.1;", {{1, 0}, {1, 1}, {1, 2}}, {}},
        PairCase{"BothNegative", "friction(-1, -1) = 0.1;", {}, {}},
        PairCase{"TruncatedTowardZero", "friction(-0.5, 1.9) = 0.1;", {{0, 1}}, {}},
        PairCase{"DefaultAfterTheBodies", "friction = 0.1;", {}, {}},
        PairCase{"NoSuchBody",
                 "friction(0, 3) = 0.1; friction(-1, 7) = 0.1; friction(1e30, 0) = 0.1;",
                 {},
                 {"scene.scn:4: warning: friction(0, 3) names a body not yet created (3 "
                  "bodies so far); ignored",
                  "scene.scn:4: warning: friction(-1, 7) names a body not yet created (3 "
                  "bodies so far); ignored",
                  "scene.scn:4: warning: friction(1e+30, 0) names a body not yet created (3 "
                  "bodies so far); ignored"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A new body takes the defaults of that moment for its pairs with the earlier ones; a pair
// statement then overwrites pairs of bodies that already exist.
TEST_F(SceneStatements, PairValuesGoToBodiesThatExistAndLaterOnesGetTheDefaults) {
    auto scene = load("restitution(0, 0) = 0.9;\n"
                      "body(\"box.geo\");\n"
                      "restitution(-1, 0) = 0.7; restitution = 0.2; friction = 0.3;\n"
                      "{ translate(3, 0, 0); body(\"box.geo\"); }\n"
                      "restitution(1, -1) = 0.6;\n"
                      "{ translate(6, 0, 0); body(\"box.geo\"); }\n");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(formatted(diagnostics),
              (Lines{"scene.scn:1: warning: restitution(0, 0) names a body not yet created (0 "
                     "bodies so far); ignored"}));
    const ContactModel& m = *scene->contactModel;
    // When body 1 was made this pair got 0.2, the default by then, and restitution(1, -1) raised
    // it to 0.6. The earlier 0.7 was given while body 0 was alone, so it had no other body to
    // apply to.
    EXPECT_FLOAT_EQ(m.materials.restitution(0, 1), 0.6f);
    EXPECT_FLOAT_EQ(m.materials.restitution(1, 0), 0.6f);
    // Body 2 came after the 0.6 statement, so "every body" did not include it and its pairs have
    // the default 0.2.
    EXPECT_FLOAT_EQ(m.materials.restitution(0, 2), 0.2f);
    EXPECT_FLOAT_EQ(m.materials.restitution(2, 1), 0.2f);
    EXPECT_FLOAT_EQ(m.materials.friction(0, 1), 0.3f);
    EXPECT_FLOAT_EQ(m.materials.friction(1, 2), 0.3f);
}

TEST_F(SceneStatements, RelativeNamesAreLookedUpFromTheWorkingDirectory) {
    // Centred at x = 5, so a body's position tells which of the two files named "box.geo" was
    // read.
    write("scenes/box.geo", boxGeometry(1, 1, 1, 5, 0, 0));
    write("scenes/nested.scn", "body(\"box.geo\");\nbody(\"scenes/box.geo\");\n");
    auto scene = loadScene("scenes/nested.scn", diagnostics);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->bodyCount(), 2);
    expectVec(body(*scene, 0).current->position, 0, 0, 0); // ./box.geo, not the scene's
    expectVec(body(*scene, 1).current->position, 5, 0, 0);

    // The inpath entry is itself taken from the working directory: "scenes" means the folder that
    // holds this scene, not one inside it.
    write("scenes/other.scn", "inpath = \"scenes\";\nbody(\"box.geo\");\n");
    scene = loadScene("scenes/other.scn", diagnostics);
    ASSERT_NE(scene, nullptr);
    expectVec(body(*scene, 0).current->position, 5, 0, 0); // the search path comes first
}

TEST_F(SceneStatements, TexturesAreFoundAlongTheSearchPath) {
    // The image is placed in images/ only, not beside the geometry file in models/, so inpath is
    // what has to lead to it.
    copyData("textures/checker.png", "images/scene_checker.png");
    std::string textured = boxGeometry(1, 1, 1);
    // Swaps the grey material for a textured one. This relies on boxGeometry writing exactly this
    // text, with nothing after it that is needed; if the text were not found, replace would throw
    // std::out_of_range.
    textured.replace(textured.find("color 0 (0.5 0.5 0.5)"), std::string::npos,
                     "texture 0 (\"scene_checker.png\")\n");
    write("models/textured.geo", textured);
    auto scene = load("inpath = \"models;images\";\nbody(\"textured.geo\");\n");
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    EXPECT_TRUE(diagnostics.entries().empty()) << testing::PrintToString(formatted(diagnostics));
    const Material& m = (*body(*scene, 0).pieces)[0]->materials[0];
    EXPECT_TRUE(m.textured());
    EXPECT_GT(m.texture, 0);
}

} // namespace
