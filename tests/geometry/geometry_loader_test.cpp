/*
 * Loads small geometry texts and compares the resulting mesh, or the exact findings with their
 * file and line. The fixture's `load` writes the text to a file and runs loadGeometry on it, with
 * the findings gathering in the `diagnostics` it inherits. Accepted files are checked down to
 * planes, default values, textures and display list; refused ones mostly go through a table of
 * texts and expected errors. Some tests depend on whether an OpenGL context is current, since that
 * decides whether anything is uploaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "geometry/geometry_loader.h"
#include "geometry/textures.h"
#include "tests/geometry/loading_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Three faces lie in the coordinate planes and the fourth is the slanted one. The corners are
// ordered so that the normals point outward: for (0 2 1) the edges (0 1 0) and (1 0 0) have the
// cross product (0 0 -1). The fourth number of a triangle is its material.
const char* const tetrahedron = "# corner tetrahedron\n"
                                "4 vertices (0 0 0) (1 0 0) (0 1 0) (0 0 1)\n"
                                "4 triangles (0 2 1 0) (0 1 3 0) (0 3 2 0) (1 2 3 0)\n"
                                "1 materials color 0 (1 0 0)\n";

void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

class GeometryLoader : public LoadingTest {
  protected:
    // Returns null when the file is refused. Findings of several loads in one test add up in
    // `diagnostics`.
    std::unique_ptr<Geometry> load(const std::string& name, const std::string& text) {
        write(name, text);
        return loadGeometry(name, diagnostics);
    }
};

TEST_F(GeometryLoader, TheTetrahedronWithItsPlanesAndDisplayList) {
    auto g = load("tetra.geo", tetrahedron);
    ASSERT_NE(g, nullptr) << testing::PrintToString(formatted(diagnostics));
    EXPECT_TRUE(diagnostics.entries().empty());
    EXPECT_EQ(g->fileName, "tetra.geo");
    ASSERT_EQ(g->vertexCount(), 4);
    ASSERT_EQ(g->triangleCount(), 4);
    ASSERT_EQ(g->materialCount(), 1);
    ASSERT_EQ(g->surfaces.size(), 4u);
    expectVec(g->vertices[3], 0, 0, 1);
    EXPECT_EQ(g->triangles[3].indices[0], 1);
    EXPECT_EQ(g->triangles[3].indices[2], 3);

    // The slanted face through (1 0 0), (0 1 0) and (0 0 1) has the edge product (1 1 1), which
    // normalizes to r in each component. Its offset is -r because normal · point + offset is 0 on
    // the plane: r · 1 - r = 0. The other three planes pass through the origin, so their offsets
    // are 0.
    const float r = 1.0f / std::sqrt(3.0f);
    const Vec3 normals[4] = {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}, {r, r, r}};
    const float offsets[4] = {0, 0, 0, -r};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expectVec(g->triangles[i].normal, normals[i].x, normals[i].y, normals[i].z);
        EXPECT_NEAR(g->triangles[i].offset, offsets[i], 1e-6f);
        EXPECT_EQ(g->surfaces[i].material, 0);
    }
    const Material& m = g->materials[0];
    expectVec(m.color, 1, 0, 0);
    EXPECT_FALSE(m.textured());
    EXPECT_NE(g->displayList, 0u);
    // A nonzero number alone would not prove that OpenGL knows the list.
    EXPECT_TRUE(glIsList(g->displayList));
}

// A file without any block is accepted, and yields a geometry with nothing in it instead of null.
TEST_F(GeometryLoader, EmptyFilesDescribeAnEmptyMesh) {
    for (const char* text : {"", "# nothing but a comment\n\n   \n"}) {
        SCOPED_TRACE(text);
        auto g = load("empty.geo", text);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->vertexCount(), 0);
        EXPECT_EQ(g->triangleCount(), 0);
        EXPECT_EQ(g->materialCount(), 0);
        EXPECT_TRUE(g->surfaces.empty());
    }
}

TEST_F(GeometryLoader, ALaterBlockReplacesTheEarlierOneAndTheLastStatementWins) {
    // The first triangle names vertices 4 and 3, which the final three vertices do not have. That
    // the load succeeds shows that a replaced block is not checked against its successors. The
    // statements on the last line still apply to the most recent material block.
    auto g = load("twice.geo", "2 materials color 1 (0 0 1)\n"
                               "5 vertices (9 9 9) (9 9 9) (9 9 9) (9 9 9) (9 9 9)\n"
                               "1 triangles (4 3 2 1)\n"
                               "3 vertices (0 0 0) (1 0 0) (0 1 0)\n"
                               "2 triangles (0 1 2 0) (2 1 0 0)\n"
                               "1 materials color 0 (0 1 0) color 0 (0 0 1) diffuse 0 (1 1 1)\n"
                               "diffuse 0 (0.5 0.5 0.5) specular 0 (0.25 0.25 0.25)\n");
    ASSERT_NE(g, nullptr) << testing::PrintToString(formatted(diagnostics));
    ASSERT_EQ(g->vertexCount(), 3);
    expectVec(g->vertices[1], 1, 0, 0);
    ASSERT_EQ(g->triangleCount(), 2);
    EXPECT_EQ(g->triangles[1].indices[0], 2);
    ASSERT_EQ(g->materialCount(), 1);
    // Material 0 is given green and then blue, and blue stays; in the same way the diffuse value
    // of 0.5 replaces the earlier 1.
    expectVec(g->materials[0].color, 0, 0, 1);
    expectVec(g->materials[0].diffuse, 0.5f, 0.5f, 0.5f);
    expectVec(g->materials[0].specular, 0.25f, 0.25f, 0.25f);
}

TEST_F(GeometryLoader, UnsetValuesHaveTheirDefaults) {
    // The first triangle has four numbers and so no texture coordinates; the second has ten. Two
    // materials are declared but just material 0 is given a color, which leaves material 1 to show
    // the defaults.
    auto g = load("defaults.geo", "3 vertices (0 0 0) (1 0 0) (0 1 0)\n"
                                  "2 triangles (0 1 2 1) (2.7 1 -0.5 0 0.1 0.2 0.3 0.4 0.5 0.6)\n"
                                  "2 materials color 0 (1 1 1)\n");
    ASSERT_NE(g, nullptr) << testing::PrintToString(formatted(diagnostics));
    const Material& unset = g->materials[1];
    expectVec(unset.color, 0.8f, 0.8f, 0.8f);
    expectVec(unset.diffuse, 0, 0, 0);
    expectVec(unset.specular, 0, 0, 0);
    EXPECT_FALSE(unset.textured());

    const TriangleSurface& four = g->surfaces[0];
    EXPECT_EQ(four.material, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(four.s[k], 0.0f);
        EXPECT_EQ(four.t[k], 0.0f);
    }
    // Indices are truncated toward zero: 2.7 is vertex 2, -0.5 is vertex 0.
    EXPECT_EQ(g->triangles[1].indices[0], 2);
    // Truncation has to come before the range check, or -0.5 would be refused as a negative index.
    EXPECT_EQ(g->triangles[1].indices[2], 0);
    // After the four indices come s and t for each corner in turn: 0.1 and 0.2 belong to corner 0,
    // 0.5 and 0.6 to corner 2.
    const TriangleSurface& ten = g->surfaces[1];
    EXPECT_FLOAT_EQ(ten.s[0], 0.1f);
    EXPECT_FLOAT_EQ(ten.t[0], 0.2f);
    EXPECT_FLOAT_EQ(ten.s[2], 0.5f);
    EXPECT_FLOAT_EQ(ten.t[2], 0.6f);
}

TEST_F(GeometryLoader, TexturesAreLoadedAtOnceAndAMissingOneStillMarksTheMaterial) {
    copyData("textures/checker.png", "checker.png");
    auto g = load("textured.geo", "3 vertices (0 0 0) (1 0 0) (0 1 0)\n"
                                  "2 triangles (0 1 2 0) (0 2 1 1)\n"
                                  "2 materials\n"
                                  "texture 0 (\"checker.png\")\n"
                                  "texture 1 (\"no such image.png\")\n");
    ASSERT_NE(g, nullptr) << testing::PrintToString(formatted(diagnostics));
    EXPECT_TRUE(g->materials[0].textured());
    EXPECT_GT(g->materials[0].texture, 0);
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(g->materials[0].texture)));
    // The material counts as textured although its texture is 0, so `textured()` cannot be
    // replaced by a test for a nonzero texture. A missing image is a warning and does not fail the
    // load.
    EXPECT_TRUE(g->materials[1].textured());
    EXPECT_EQ(g->materials[1].texture, 0);
    EXPECT_EQ(formatted(diagnostics),
              (Lines{"textured.geo:5: warning: texture \"no such image.png\" not found"}));
}

// Programs that never draw load without a context: the same findings, nothing uploaded.
TEST_F(GeometryLoader, WithoutAContextTexturesAreCheckedButNotUploaded) {
    // Textures are kept by file name, so a name of its own keeps this test apart from a
    // checker.png uploaded elsewhere.
    copyData("textures/checker.png", "headless.png");
    // The context still exists but is no longer current, which is what the loader has to notice.
    context->doneCurrent();
    auto g = load("headless.geo", "3 vertices (0 0 0) (1 0 0) (0 1 0)\n"
                                  "2 triangles (0 1 2 0) (0 2 1 1)\n"
                                  "2 materials\n"
                                  "texture 0 (\"headless.png\")\n"
                                  "texture 1 (\"no such image.png\")\n");
    ASSERT_NE(g, nullptr) << testing::PrintToString(formatted(diagnostics));
    EXPECT_TRUE(g->materials[0].textured());
    // An image that was found but not uploaded has its own marker, distinct from the 0 of a
    // missing one.
    EXPECT_EQ(g->materials[0].texture, TextureNotUploaded);
    EXPECT_EQ(g->displayList, 0u);
    EXPECT_EQ(formatted(diagnostics),
              (Lines{"headless.geo:5: warning: texture \"no such image.png\" not found"}));
}

TEST_F(GeometryLoader, CountsOfAnEarlierLoadNeverReachALaterOne) {
    // Leaves four triangles and one material behind if the loader kept any state between files;
    // the second file declares neither.
    ASSERT_NE(load("tetra.geo", tetrahedron), nullptr);
    auto g = load("points.geo", "2 vertices (0 0 0) (1 1 1)\n");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->vertexCount(), 2);
    EXPECT_EQ(g->triangleCount(), 0);
    EXPECT_EQ(g->materialCount(), 0);
    EXPECT_TRUE(g->surfaces.empty());
}

TEST_F(GeometryLoader, AFailedParseKeepsTheTexturesItLoaded) {
    copyData("textures/checker.png", "failing.png");
    // The table may already hold textures, so the test looks at the increase and not at the total.
    const int before = textureTable.count();
    auto g = load("broken.geo", "1 materials texture 0 (\"failing.png\")\n"
                                "3 vertices (0 0 0) (1 0 0)\n"
                                "(0 1)\n");
    EXPECT_EQ(g, nullptr);
    ASSERT_EQ(textureTable.count(), before + 1);
    EXPECT_EQ(textureTable.entries.back().fileName, "failing.png");
    // The syntax error stands alone: the vertex block it cuts short is not also reported as
    // incomplete.
    EXPECT_EQ(errorLines(diagnostics), (Lines{"broken.geo:3: parse error near \")\""}));
}

// One refused file: its text and the full list of errors, in order. `name` becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct Rejection {
    const char* name;
    std::string text;
    Lines errors;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Rejection. It prints the name in place of the object's bytes.
void PrintTo(const Rejection& r, std::ostream* out) {
    *out << r.name;
}

class RejectedGeometry : public GeometryLoader, public testing::WithParamInterface<Rejection> {};

TEST_P(RejectedGeometry, SaysWhatAndWhere) {
    EXPECT_EQ(load("bad.geo", GetParam().text), nullptr);
    // Compares the whole list, so a follow-on error that should have been suppressed fails the
    // test too.
    EXPECT_EQ(errorLines(diagnostics), GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RejectedGeometry,
    testing::Values(
        Rejection{"MoreVertices",
                  "2 vertices (0 0 0)\n(1 0 0)\n(2 0 0)\n(3 0 0)\n",
                  {"bad.geo:3: more vertices than the 2 declared"}},
        Rejection{"FewerVertices",
                  "1 materials\n8 vertices (0 0 0)\n(1 0 0)\n1 triangles\n",
                  {"bad.geo:2: 8 vertices declared, 2 given",
                   "bad.geo:4: 1 triangles declared, 0 given"}},
        Rejection{"MoreTriangles",
                  "3 vertices (0 0 0) (1 0 0) (0 1 0)\n1 materials\n"
                  "1 triangles (0 1 2 0)\n(0 2 1 0)\n",
                  {"bad.geo:4: more triangles than the 1 declared"}},
        Rejection{"VertexIndexOutOfRange",
                  "8 vertices (0 0 0) (1 0 0) (0 1 0) (1 1 0)\n"
                  "(0 0 1) (1 0 1) (0 1 1) (1 1 1)\n1 materials\n"
                  "2 triangles\n(0 1 2 0)\n(0 9 2 0)\n",
                  {"bad.geo:6: vertex index 9 out of range (8 vertices)"}},
        Rejection{"NegativeAndHugeVertexIndices",
                  "1 materials 1 triangles (-1 0 1e30 0)\n3 vertices (0 0 0) (1 0 0) (0 1 0)\n",
                  {"bad.geo:1: vertex index -1 out of range (3 vertices)",
                   "bad.geo:1: vertex index 1e+30 out of range (3 vertices)"}},
        Rejection{"TriangleMaterialOutOfRange",
                  "4 vertices (0 0 0) (1 0 0) (1 1 0) (0 1 0)\n"
                  "2 triangles (0 1 2 0)\n(0 2 3 1)\n1 materials\n",
                  {"bad.geo:3: material 1 out of range (1 material)"}},
        Rejection{"NoMaterialBlock",
                  "3 vertices (0 0 0) (1 0 0) (0 1 0)\n1 triangles (0 1 2 0)\n",
                  {"bad.geo:2: material 0 named, but the file has no materials"}},
        Rejection{"MaterialStatementOutsideTheBlock",
                  "2 materials\ncolor 1 (1 0 0)\ncolor 2 (1 0 0)\ndiffuse -1 (1 1 1)\n",
                  {"bad.geo:3: color: material 2 out of range (2 materials)",
                   "bad.geo:4: diffuse: material -1 out of range (2 materials)"}},
        Rejection{"TextureOfAMaterialOutsideTheBlock",
                  "1 materials\ntexture 1 (\"wood.tif\")\n",
                  {"bad.geo:2: texture: material 1 out of range (1 material)"}},
        Rejection{
            "NegativeCount", "-2 vertices (0 0 0)\n", {"bad.geo:1: invalid count -2 of vertices"}},
        Rejection{"TooManyMaterials",
                  "1e9 materials\n",
                  {"bad.geo:1: 1000000000 materials declared, more than the 10000 a file may "
                   "have"}},
        // The statements and triangles naming the refused block's materials add nothing.
        Rejection{"TooManyMaterialsNamedAfterwards",
                  "10001 materials\ncolor 0 (1 0 0)\ntexture 9999 (\"t.png\")\n"
                  "diffuse 10000 (1 1 1)\n3 vertices (0 0 0) (1 0 0) (0 1 0)\n"
                  "2 triangles (0 1 2 5000) (0 2 1 10000)\n",
                  {"bad.geo:1: 10001 materials declared, more than the 10000 a file may have"}},
        Rejection{"NegativeMaterialCountNamedAfterwards",
                  "-1 materials\ncolor 0 (1 0 0)\n3 vertices (0 0 0) (1 0 0) (0 1 0)\n"
                  "1 triangles (0 1 2 0)\n",
                  {"bad.geo:1: invalid count -1 of materials"}},
        Rejection{"CoordinateOutOfRange",
                  "1 vertices (0 1e39 0)\n",
                  {"bad.geo:1: number out of range near \"1e39\""}},
        Rejection{
            "SyntaxError", "3 vertices (0 0 0)\n(1 0)\n", {"bad.geo:2: parse error near \")\""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GeometryLoader, ManyFaultyIndicesAreSummedUp) {
    std::string text = "1 vertices (0 0 0) 1 materials 12 triangles\n";
    for (int i = 0; i < 12; ++i)
        text += "(0 0 1 0)\n";
    EXPECT_EQ(load("many.geo", text), nullptr);
    const Lines errors = errorLines(diagnostics);
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(errors.size(), 11u);
    EXPECT_EQ(errors[0], "many.geo:2: vertex index 1 out of range (1 vertex)");
    EXPECT_EQ(errors[9], "many.geo:11: vertex index 1 out of range (1 vertex)");
    EXPECT_EQ(errors[10], "many.geo: 2 more indices out of range");
}

TEST_F(GeometryLoader, AMissingOrUnreadableFileIsAnError) {
    EXPECT_EQ(loadGeometry("absent.geo", diagnostics), nullptr);
    // A directory exists under the name, so this takes a different path from the absent file and
    // gets its own message.
    std::filesystem::create_directory(folder / "folder.geo");
    EXPECT_EQ(loadGeometry("folder.geo", diagnostics), nullptr);
    const Lines errors = errorLines(diagnostics);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "absent.geo: no such geometry file");
    EXPECT_EQ(errors[1], "folder.geo: not a regular file (a directory)");
}

// A binary file (a binary STL, say) named as geometry: its bytes are shown escaped, and a
// long run of them only by its start.
TEST_F(GeometryLoader, ABinaryFileIsShownEscaped) {
    // Every seventh byte, starting with the first, is 0 and the others lie between 0x80 and 0xe3,
    // so nothing after "solid" is printable. The first two are 0x00 and 0x81, which the last check
    // expects in escaped form.
    std::string bytes = "solid";
    for (int i = 0; i < 2000; ++i)
        bytes += static_cast<char>(i % 7 == 0 ? 0 : 0x80 + i % 100);
    write("binary.geo", bytes);
    // The result is of no interest here, just the findings.
    loadGeometry("binary.geo", diagnostics);
    ASSERT_FALSE(diagnostics.entries().empty());
    for (const std::string& line : formatted(diagnostics)) {
        EXPECT_EQ(line.find('\0'), std::string::npos);
        for (char c : line)
            EXPECT_TRUE(c >= 0x20 && c < 0x7f) << line;
        // Escaped at four characters a byte, the 2000 bytes would take 8000 characters, so staying
        // below 500 shows that the run was cut.
        EXPECT_LT(line.size(), 500u) << line;
    }
    EXPECT_NE(formatted(diagnostics)[0].find("ignored text \"solid\\x00\\x81"), std::string::npos)
        << formatted(diagnostics)[0];
}

} // namespace
