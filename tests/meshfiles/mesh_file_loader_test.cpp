/*
 * Writes small mesh files in several formats, loads them through loadMeshFile and compares the
 * resulting pieces, or the reported errors and warnings, with known values. Most tests start from
 * one box of volume 48, turn it into file text with the fixture writers, and hand name and bytes
 * to load(), which puts the file in the test's folder first. massOf() then reduces the pieces to
 * volume, centre and inertia, so solids can be compared whatever their triangle order. Diagnostics
 * gather in one shared object across loads, so a test that loops over faulty files clears it
 * before each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/enclosed_volume.h"
#include "geometry/geometry_list.h"
#include "geometry/geometry_loader.h"
#include "meshfiles/mesh_file_loader.h"
#include "sim/mass_properties.h"
#include "tests/geometry/fake_images.h"
#include "tests/geometry/loading_fixture.h"
#include "tests/meshfiles/mesh_fixtures.h"

namespace {

using Lines = std::vector<std::string>;
using Pieces = std::vector<std::unique_ptr<Geometry>>;

// The box of sides 2, 4, 6 with its centre at (2, 1, 3).
TestMesh box() {
    // Three different sides and a centre away from the origin make a swapped axis or a lost offset
    // show up in the centre or the inertia.
    return boxMesh(1, -1, 0, 3, 3, 6);
}

// The quantities by which two solids are compared; they do not depend on how a format orders its
// corners or triangles.
struct Mass {
    double volume;
    Vec3 centre;
    Mat4 inertia;
};

// Consumes the pieces: they end up in a local list and are destroyed on return, so a test must
// make its other checks on them before calling this. Several pieces are measured together as one
// solid, which is how meshes that only close jointly can still have a volume.
Mass massOf(Pieces pieces) {
    GeometryList list;
    // Borrowed pointers; the pieces stay owned by the vector, and later by the list, for as long
    // as these are used.
    std::vector<const TriangleMesh*> meshes;
    for (auto& p : pieces) {
        meshes.push_back(p.get());
        p->computeTrianglePlanes();
    }
    Mass m{enclosedVolume(meshes), {}, {}};
    for (auto& p : pieces)
        list.append(std::move(p));
    massProperties(&m.centre, &m.inertia, 3, &list);
    return m;
}

// Keeps only the warnings, in the order they were reported, as full lines that include the file
// name. Errors are left out, so a test expecting success has to check for those separately.
Lines warningLines(const Diagnostics& diagnostics) {
    Lines lines;
    for (const Diagnostic& d : diagnostics.entries())
        if (d.severity == Severity::Warning)
            lines.push_back(formatDiagnostic(d));
    return lines;
}

class MeshFile : public LoadingTest {
  protected:
    // Writes the file and loads it by the same name. Diagnostics are not cleared here, so what
    // earlier loads in a test reported is still there.
    Pieces load(const std::string& name, const std::string& bytes) {
        write(name, bytes);
        return loadMeshFile(name, diagnostics);
    }
};

TEST_F(MeshFile, EveryFormatGivesTheSameSolidAsTheGeometryFile) {
    write("box.geo", geometryText(box()));
    // The reference solid comes from the program's own geometry format, so the five mesh formats
    // are measured against a separate reader and not against each other.
    auto reference = loadGeometry("box.geo", diagnostics);
    ASSERT_NE(reference, nullptr);
    Pieces one;
    one.push_back(std::move(reference));
    const Mass expected = massOf(std::move(one));
    ASSERT_NEAR(expected.volume, 48, 1e-9);

    // Has to exist before box.obj is loaded, because that file names it as its material library.
    write("box.mtl", "newmtl red\nKd 0.9 0.1 0.2\n");
    const struct {
        const char* file;
        std::string bytes;
    } formats[] = {
        {"box.stl", asciiStl(box())},
        {"binary.stl", binaryStl(box())},
        {"box.obj", obj({box()}, {"cube"}, "box.mtl", {"red"})},
        {"box.ply", asciiPly(box())},
        {"box.off", off(box())},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.file);
        Pieces pieces = load(format.file, format.bytes);
        ASSERT_EQ(pieces.size(), 1u) << testing::PrintToString(formatted(diagnostics));
        EXPECT_EQ(pieces[0]->fileName, format.file);
        // Twelve for STL as well, although that format repeats three corners for each triangle
        // instead of sharing eight.
        EXPECT_EQ(pieces[0]->triangleCount(), 12);
        // Moves the pieces away, so the name and triangle count are checked above.
        const Mass m = massOf(std::move(pieces));
        EXPECT_NEAR(m.volume, expected.volume, 1e-9);
        EXPECT_NEAR(m.centre.x, expected.centre.x, 1e-5);
        EXPECT_NEAR(m.centre.y, expected.centre.y, 1e-5);
        EXPECT_NEAR(m.centre.z, expected.centre.z, 1e-5);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m.inertia.m[i], expected.inertia.m[i], 1e-4) << "element " << i;
    }
    // Nothing is cleared inside the loop, so this one check covers the reference and all five
    // formats.
    EXPECT_TRUE(diagnostics.entries().empty()) << testing::PrintToString(formatted(diagnostics));
}

TEST_F(MeshFile, ColoursComeFromTheMaterialLibraryOrAreTheDefaultGrey) {
    write("box.mtl", "newmtl red\nKd 0.9 0.1 0.2\n");
    Pieces coloured = load("coloured.obj", obj({box()}, {"cube"}, "box.mtl", {"red"}));
    Pieces plain = load("plain.stl", binaryStl(box()));
    ASSERT_EQ(coloured.size(), 1u);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(coloured[0]->materialCount(), 1);
    EXPECT_EQ(coloured[0]->meshName, "cube");
    EXPECT_NEAR(coloured[0]->materials[0].color.x, 0.9f, 1e-6f);
    EXPECT_NEAR(coloured[0]->materials[0].color.z, 0.2f, 1e-6f);
    ASSERT_EQ(plain[0]->materialCount(), 1);
    // STL is written here without any material, so the piece gets one default material of 0.8
    // grey.
    EXPECT_EQ(plain[0]->materials[0].color.x, 0.8f);
    EXPECT_EQ(plain[0]->materials[0].color.y, 0.8f);
    for (const TriangleSurface& s : coloured[0]->surfaces)
        EXPECT_EQ(s.material, 0);
}

TEST_F(MeshFile, FaultsNameTheFileAndTheMesh) {
    std::string truncated = binaryStl(box());
    truncated.resize(truncated.size() - 30);
    // A directory with a mesh file's name, for the case that must be refused before any reading.
    std::filesystem::create_directory(folder / "folder.stl");
    TestMesh doubled = box();
    // The three edges of triangle 0 already have two users each; the copy makes it three, hence
    // the "3 edges" expected below.
    doubled.triangles.push_back(doubled.triangles[0]);
    TestMesh flat; // a triangle with both sides: closed, but bounds nothing
    flat.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    flat.triangles = {{0, 1, 2}, {0, 2, 1}};
    // Taking both triangles of a face away leaves its 4 border edges with one user, while the
    // diagonal disappears with them. Flipping a face reverses the same 4 borders against their
    // neighbours, but its diagonal stays consistent because both triangles turned. The value 1e39
    // exceeds the largest float, about 3.4e38. The mesh's name appears in the message only for the
    // file that holds two meshes.
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
        Lines errors;
    } cases[] = {
        {"open box",
         "open.stl",
         asciiStl(withoutFace(box(), 5)),
         {"open.stl: not closed: 4 open edges"}},
        {"one face flipped",
         "flipped.off",
         off(withFaceFlipped(box(), 2)),
         {"flipped.off: triangles not consistently oriented: 4 reversed edges"}},
        {"a triangle twice",
         "doubled.ply",
         asciiPly(doubled),
         {"doubled.ply: 3 edges used by more than two triangles"}},
        {"flat", "flat.off", off(flat), {"flat.off: encloses no volume"}},
        {"empty", "empty.stl", "", {"empty.stl: file is empty"}},
        {"coordinate beyond float",
         "far.off",
         "OFF\n4 4 0\n0 0 0\n1e39 0 0\n0 1 0\n0 0 1\n3 0 2 1\n3 0 1 3\n3 0 3 2\n3 1 2 3\n",
         {"far.off: vertex coordinates that are not finite"}},
        {"one open mesh of two",
         "two.obj",
         obj({box(), withoutFace(boxMesh(5, 5, 5, 6, 6, 6), 0)}, {"whole", "holed"}),
         {"two.obj: mesh \"holed\": not closed: 4 open edges"}},
        {"not a regular file", "folder.stl", "", {"folder.stl: not a regular file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        diagnostics.clear();
        // The directory already stands where load() would write. Testing for empty bytes alone
        // would also catch empty.stl, which does have to be written as a file of zero length.
        if (c.bytes.empty() && std::string(c.file) == "folder.stl")
            EXPECT_TRUE(loadMeshFile(c.file, diagnostics).empty());
        else
            EXPECT_TRUE(load(c.file, c.bytes).empty());
        // Compares the whole list, so a second, follow-on error for the same fault fails the test
        // too.
        EXPECT_EQ(errorLines(diagnostics), c.errors);
    }
}

TEST_F(MeshFile, WhatTheLibraryCannotReadIsAnErrorNotACrash) {
    std::string truncated = binaryStl(box());
    // A binary STL triangle takes 50 bytes, so the header still announces 12 triangles while the
    // last one has only 20 bytes left.
    truncated.resize(truncated.size() - 30);
    const struct {
        const char* file;
        // A string with its own length, since the noise contains a zero byte that would end a C
        // string early; its 12 bytes are counted explicitly.
        std::string bytes;
    } cases[] = {
        {"truncated.stl", truncated},
        {"noise.obj", std::string("\x01\x02\x03\xff\x00garbage", 12)},
        {"unknown.xyz1", "not a mesh at all\n"},
        {"faceless.off", "OFF\n3 0 0\n0 0 0\n1 0 0\n0 1 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        diagnostics.clear();
        EXPECT_TRUE(load(c.file, c.bytes).empty());
        ASSERT_EQ(diagnostics.errorCount(), 1) << testing::PrintToString(formatted(diagnostics));
        EXPECT_EQ(diagnostics.entries().back().file, c.file);
        const std::string& message = diagnostics.entries().back().message;
        // rfind with position 0 is a prefix test. Two outcomes are accepted: the library refuses
        // the file, or it reads it and finds no faces.
        EXPECT_TRUE(message.rfind("cannot read mesh file", 0) == 0 || message == "no triangles")
            << message;
    }
}

TEST_F(MeshFile, AnInsideOutMeshIsTurnedOutwardsWithAWarning) {
    // Here all triangles are reversed together, so the orientation is consistent and can be
    // repaired; a single flipped face, as in the fault table, is refused instead.
    Pieces pieces = load("inward.stl", binaryStl(insideOut(box())));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(warningLines(diagnostics), (Lines{"inward.stl: warning: triangles face inwards; "
                                                "turned outwards"}));
    EXPECT_NEAR(massOf(std::move(pieces)).volume, 48, 1e-9);
}

TEST_F(MeshFile, TrianglesWithoutAreaAreDropped) {
    TestMesh m = box();
    m.triangles.push_back({0, 0, 4}); // a repeated corner
    m.triangles.push_back({0, 4, 0});
    // Collinear corners, both sides of the sliver so that it stays closed.
    m.vertices.push_back({0, 0, 9});
    m.vertices.push_back({1, 1, 9});
    m.vertices.push_back({2, 2, 9});
    // The box uses corners 0 to 7, so the three points added above are 8, 9 and 10.
    m.triangles.push_back({8, 9, 10});
    m.triangles.push_back({10, 9, 8});
    Pieces pieces = load("slivers.ply", asciiPly(m));
    ASSERT_EQ(pieces.size(), 1u) << testing::PrintToString(formatted(diagnostics));
    EXPECT_EQ(pieces[0]->triangleCount(), 12);
    // The per-triangle surfaces have to shrink along with the triangles, or the remaining ones
    // would be paired with the wrong material and texture coordinates.
    EXPECT_EQ(pieces[0]->surfaces.size(), 12u);
    // Two triangles with a repeated corner and two collinear ones make 4.
    EXPECT_EQ(warningLines(diagnostics),
              (Lines{"slivers.ply: warning: 4 triangles without area dropped"}));
}

TEST_F(MeshFile, EveryMeshOfTheFileIsAPiece) {
    Pieces pieces = load("pair.obj", obj({box(), boxMesh(5, 5, 5, 6, 6, 6)}, {"large", "small"}));
    ASSERT_EQ(pieces.size(), 2u) << testing::PrintToString(formatted(diagnostics));
    EXPECT_EQ(pieces[0]->meshName, "large");
    EXPECT_EQ(pieces[1]->meshName, "small");
    // 48 for the large box plus 1 for the unit cube.
    EXPECT_NEAR(massOf(std::move(pieces)).volume, 49, 1e-9);
}

TEST_F(MeshFile, MeshesThatCloseEachOtherAreOneSolid) {
    // One box whose faces an exporter split by material: each mesh alone is open.
    write("two.mtl", "newmtl a\nKd 1 0 0\nnewmtl b\nKd 0 0 1\n");
    std::string text = "mtllib two.mtl\n";
    const TestMesh m = box();
    for (const auto& v : m.vertices)
        text += "v " + std::to_string(v[0]) + ' ' + std::to_string(v[1]) + ' ' +
                std::to_string(v[2]) + '\n';
    // The material changes at triangle 6, so the first mesh gets faces -x, +x and -y and the
    // second gets +y, -z and +z. Closedness therefore has to be judged over both together.
    for (int t = 0; t < 12; ++t) {
        if (t == 0 || t == 6)
            text += std::string("usemtl ") + (t == 0 ? "a" : "b") + '\n';
        const auto& c = m.triangles[static_cast<std::size_t>(t)];
        // OBJ counts vertices from 1, the mesh from 0.
        text += "f " + std::to_string(c[0] + 1) + ' ' + std::to_string(c[1] + 1) + ' ' +
                std::to_string(c[2] + 1) + '\n';
    }
    Pieces pieces = load("split.obj", text);
    ASSERT_EQ(pieces.size(), 2u) << testing::PrintToString(formatted(diagnostics));
    EXPECT_TRUE(diagnostics.entries().empty()) << testing::PrintToString(formatted(diagnostics));
    EXPECT_NEAR(massOf(std::move(pieces)).volume, 48, 1e-9);
}

TEST_F(MeshFile, AHundredThousandTrianglesInOnePiece) {
    // 2 * 250 * (201 - 1) = 100000 triangles.
    const TestMesh sphere = sphereMesh(1, 250, 201);
    ASSERT_EQ(sphere.triangles.size(), 100000u);
    Pieces pieces = load("sphere.stl", binaryStl(sphere));
    ASSERT_EQ(pieces.size(), 1u) << testing::PrintToString(formatted(diagnostics));
    EXPECT_EQ(pieces[0]->triangleCount(), 100000);
    EXPECT_TRUE(diagnostics.entries().empty()) << testing::PrintToString(formatted(diagnostics));
    // The tolerance is wider than for the boxes because flat triangles only approximate the
    // sphere.
    EXPECT_NEAR(massOf(std::move(pieces)).volume, 4.0 / 3.0 * M_PI, 1e-3);
}

// The box placed twice by the file's own node tree: moved along x, and mirrored in x.
std::string colladaScene() {
    const TestMesh m = box();
    std::string positions, corners;
    for (const auto& v : m.vertices)
        positions +=
            std::to_string(v[0]) + ' ' + std::to_string(v[1]) + ' ' + std::to_string(v[2]) + ' ';
    for (const auto& t : m.triangles)
        corners +=
            std::to_string(t[0]) + ' ' + std::to_string(t[1]) + ' ' + std::to_string(t[2]) + ' ';
    // The counts are fixed in the text: 24 floats are 8 corners of 3, and 12 is the number of
    // triangles, so they must change with box(). Matrices are written row by row, which makes the
    // fourth number the shift along x.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
 <asset><unit meter="1"/><up_axis>Y_UP</up_axis></asset>
 <library_geometries><geometry id="box" name="box"><mesh>
  <source id="pos"><float_array id="pos-array" count="24">)" +
           positions + R"(</float_array>
   <technique_common><accessor source="#pos-array" count="8" stride="3">
    <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
   </accessor></technique_common></source>
  <vertices id="vtx"><input semantic="POSITION" source="#pos"/></vertices>
  <triangles count="12"><input semantic="VERTEX" source="#vtx" offset="0"/><p>)" +
           corners + R"(</p></triangles>
 </mesh></geometry></library_geometries>
 <library_visual_scenes><visual_scene id="scene">
  <node id="moved" name="moved"><matrix>1 0 0 10 0 1 0 0 0 0 1 0 0 0 0 1</matrix>
   <instance_geometry url="#box"/></node>
  <node id="mirrored" name="mirrored"><matrix>-1 0 0 -10 0 1 0 0 0 0 1 0 0 0 0 1</matrix>
   <instance_geometry url="#box"/></node>
 </visual_scene></library_visual_scenes>
 <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
}

TEST_F(MeshFile, TheFilesNodeTransformsPlaceItsMeshes) {
    Pieces pieces = load("placed.dae", colladaScene());
    ASSERT_EQ(pieces.size(), 2u) << testing::PrintToString(formatted(diagnostics));
    // A mirror turns the winding round; the piece is still outward, so nothing is reported.
    EXPECT_TRUE(diagnostics.entries().empty()) << testing::PrintToString(formatted(diagnostics));
    // The box's centre has x = 2: moved it is 2 + 10 = 12, mirrored and moved it is -2 - 10 = -12.
    const float centres[2] = {12, -12};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        Pieces one;
        // Each piece is measured alone; together, the two centres would average out to 0 and hide
        // a wrong placement.
        one.push_back(std::move(pieces[static_cast<std::size_t>(p)]));
        const Mass m = massOf(std::move(one));
        EXPECT_NEAR(m.volume, 48, 1e-6);
        EXPECT_NEAR(m.centre.x, centres[p], 1e-5);
        EXPECT_NEAR(m.centre.y, 1, 1e-5);
        EXPECT_NEAR(m.centre.z, 3, 1e-5);
    }
}

class TexturedMeshFile : public MeshFile {
  protected:
    void SetUp() override {
        MeshFile::SetUp();
        installFakeImages();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, before the base fixture is torn down.
        removeFakeImages();
        MeshFile::TearDown();
    }

    // One box face by face, every corner with texture coordinates, using material "skin".
    std::string texturedBox(const std::string& mtl) {
        write("skin.mtl", mtl);
        std::string text = "mtllib skin.mtl\nvt 0 0\nvt 1 0\nvt 1 1\n";
        for (const auto& v : box().vertices)
            text += "v " + std::to_string(v[0]) + ' ' + std::to_string(v[1]) + ' ' +
                    std::to_string(v[2]) + '\n';
        text += "usemtl skin\n";
        // Each triangle uses the same three texture coordinates, (0, 0), (1, 0) and (1, 1), for
        // its first, second and third corner, so any surface can be checked against known values.
        for (const auto& c : box().triangles)
            text += "f " + std::to_string(c[0] + 1) + "/1 " + std::to_string(c[1] + 1) + "/2 " +
                    std::to_string(c[2] + 1) + "/3\n";
        return text;
    }
};

TEST_F(TexturedMeshFile, ADiffuseTextureIsLoadedAndItsCoordinatesKept) {
    // The 12 bytes are 2 x 2 pixels of 3 bytes.
    addFakeImage("skin-image.png", FakeImage{2, 2, 3, 0, std::vector<std::uint8_t>(12, 200)});
    Pieces pieces = load("skinned.obj", texturedBox("newmtl skin\nmap_Kd skin-image.png\n"));
    ASSERT_EQ(pieces.size(), 1u) << testing::PrintToString(formatted(diagnostics));
    EXPECT_TRUE(diagnostics.entries().empty()) << testing::PrintToString(formatted(diagnostics));
    const Geometry& g = *pieces[0];
    ASSERT_TRUE(g.materials[0].textured());
    EXPECT_GT(g.materials[0].texture, 0);
    EXPECT_EQ(opensOf("skin-image.png"), 1);
    // The file's v runs up from the image's bottom; t runs down from its top.
    EXPECT_EQ(g.surfaces[0].s[1], 1.0f);
    // t is 1 - v: corner 0 has v = 0 and gives 1, corner 2 has v = 1 and gives 0.
    EXPECT_EQ(g.surfaces[0].t[0], 1.0f);
    EXPECT_EQ(g.surfaces[0].t[2], 0.0f);
}

TEST_F(TexturedMeshFile, ATextureThatFailsIsAWarningAndTheColourShows) {
    Pieces pieces = load("bare.obj", texturedBox("newmtl skin\nKd 0 1 0\nmap_Kd missing.png\n"));
    ASSERT_EQ(pieces.size(), 1u) << testing::PrintToString(formatted(diagnostics));
    // No image was registered under that name, so the material falls back to its Kd colour and the
    // mesh still loads.
    EXPECT_FALSE(pieces[0]->materials[0].textured());
    EXPECT_EQ(pieces[0]->materials[0].color.y, 1.0f);
    EXPECT_EQ(warningLines(diagnostics),
              (Lines{"bare.obj: warning: texture \"missing.png\" not found"}));
}

} // namespace

namespace {

// Answers are kept within the process; an edited file, or an edited file it names, is read
// again.
TEST_F(MeshFile, AnEditedFileIsReadAgain) {
    write("box.mtl", "newmtl red\nKd 0.9 0.1 0.2\n");
    const std::string file = write("box.obj", obj({box()}, {"cube"}, "box.mtl", {"red"}));
    // Calls loadMeshFile directly, since load() would rewrite the file each time and an unchanged
    // file could not be tested. The -1 returned for a failed load matches none of the expected
    // colours.
    const auto colour = [&] {
        const Pieces pieces = loadMeshFile(file, diagnostics);
        return pieces.size() == 1 ? pieces[0]->materials[0].color.x : -1.0f;
    };
    EXPECT_NEAR(colour(), 0.9f, 1e-6f);
    // Nothing was edited in between, so a kept answer must equal the first one.
    EXPECT_NEAR(colour(), 0.9f, 1e-6f);
    write("box.mtl", "newmtl red\nKd 0.35 0.1 0.2\n"); // another size too: times are coarse
    EXPECT_NEAR(colour(), 0.35f, 1e-6f) << "the material library changed";
    // The new text names no material library, so the colour drops to the default grey.
    write("box.obj", obj({box()}, {"cube"}));
    EXPECT_EQ(colour(), 0.8f) << "the mesh file changed";
    EXPECT_EQ(diagnostics.errorCount(), 0);
}

} // namespace
