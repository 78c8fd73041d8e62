// Bodies from mesh files in scenes: found, placed and checked like geometry files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/meshfiles/mesh_fixtures.h"
#include "tests/scene/scene_loading.h"

namespace {

using Lines = std::vector<std::string>;

// A unit cube centred on the origin, so its edges and centre give easy numbers: with mass 6, the
// moment about each axis is 6 / 12 * (1 + 1) = 1.
const TestMesh cube = boxMesh(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);

class SceneMeshFiles : public SceneLoadingTest {};

TEST_F(SceneMeshFiles, AMeshFileIsFoundAndPlacedLikeAGeometryFile) {
    write("models/cube.stl", binaryStl(cube));
    // The scene's search path names this variable between ampersands, so it must be set before the
    // load. The last argument, 1, replaces a value the environment may already hold.
    setenv("MODELS", "models", 1);
    auto scene = load("inpath = \"&MODELS&;.\";\n"
                      "{ translate(0, 0, 2); mass = 2; body(\"cube.stl\"); }\n"
                      "{ translate(0, 0, 2); mass = 2; body(\"box.geo\"); }\n");
    // Unset before the first assertion, because a failing ASSERT returns from the test and would
    // leave the variable set for the tests that follow.
    unsetenv("MODELS");
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    EXPECT_TRUE(diagnostics.entries().empty()) << testing::PrintToString(formatted(diagnostics));
    ASSERT_EQ(scene->bodyCount(), 2);
    const RigidBody& fromStl = body(*scene, 0);
    const RigidBody& fromGeo = body(*scene, 1);
    EXPECT_EQ(fromStl.pieces->count(), 1);
    EXPECT_TRUE((*fromStl.pieces)[0]->fileName.ends_with("models/cube.stl"));
    EXPECT_NEAR(fromStl.current->position.z, 2, 1e-6f);
    // Both bodies have the same mass and frame, so any difference in the matrix comes from the way
    // the STL mesh was read or placed.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(fromStl.inertia.m[i], fromGeo.inertia.m[i], 1e-6f) << "element " << i;
    // OpenGL reserves 0 for "no list", so a non-zero name means that a display list was made for
    // the mesh.
    EXPECT_NE((*fromStl.pieces)[0]->displayList, 0u);
}

TEST_F(SceneMeshFiles, EveryMeshIsAPieceAndAttachAddsToTheNextBody) {
    write("pair.obj", obj({boxMesh(0, 0, 0, 1, 1, 1), boxMesh(2, 0, 0, 3, 1, 1)}, {"a", "b"}));
    auto scene = load("attach(\"pair.obj\");\nbody(\"box.geo\");\nbody(\"pair.obj\");\n");
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    ASSERT_EQ(scene->bodyCount(), 2);
    // Two meshes from the attached file plus the box of the body statement. The second body has
    // two pieces, so nothing attached is carried over to it.
    EXPECT_EQ(body(*scene, 0).pieces->count(), 3);
    ASSERT_EQ(body(*scene, 1).pieces->count(), 2);
    EXPECT_EQ((*body(*scene, 1).pieces)[1]->meshName, "b");
    // Two unit cubes side by side: the centre lies between them.
    EXPECT_NEAR(body(*scene, 1).current->position.x, 1.5f, 1e-6f);
}

TEST_F(SceneMeshFiles, AMirroringSceneFrameStillGivesABody) {
    write("cube.off", off(cube));
    // The placed faces point inwards; the mass properties are those of the outward solid.
    auto scene = load("scale(-1, 1, 1);\nmass = 6; body(\"cube.off\");\n");
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    // A cube with edge 1 and mass 6 has the moment 6 / 12 * (1 + 1) = 1. Mirroring in x changes
    // the winding but not this value, while a sign error from the inward faces would give -1.
    EXPECT_NEAR(body(*scene, 0).inertia.m[0], 1.0f, 1e-6f);
    EXPECT_TRUE(diagnostics.entries().empty()) << testing::PrintToString(formatted(diagnostics));
}

TEST_F(SceneMeshFiles, AnInwardGeometryFileStaysAsItIs) {
    // Its mass properties are those of the outward mesh, so nothing needs turning.
    write("inward.geo", geometryText(insideOut(cube)));
    // The box is the reference: both bodies must reach the same moment although their faces wind
    // in opposite ways.
    auto scene = load("mass = 6; body(\"inward.geo\");\nmass = 6; body(\"box.geo\");\n");
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    EXPECT_TRUE(diagnostics.entries().empty()) << testing::PrintToString(formatted(diagnostics));
    EXPECT_NEAR(body(*scene, 0).inertia.m[0], 1.0f, 1e-6f);
    EXPECT_NEAR(body(*scene, 1).inertia.m[0], 1.0f, 1e-6f);
}

TEST_F(SceneMeshFiles, AnUnweldedGeometryFileIsJudgedByPosition) {
    // Every triangle with corners of its own, as exporters of textured meshes write them.
    TestMesh loose;
    // Copies the corners of each triangle, so that neighbouring triangles share positions but no
    // indices.
    for (const auto& t : cube.triangles) {
        // Taken before the corners are appended, so the first triangle gets the indices 0, 1, 2
        // and the second 3, 4, 5.
        const int base = static_cast<int>(loose.vertices.size());
        for (int c : t)
            loose.vertices.push_back(cube.vertices[static_cast<std::size_t>(c)]);
        loose.triangles.push_back({base, base + 1, base + 2});
    }
    write("loose.geo", geometryText(loose));
    auto scene = load("body(\"loose.geo\");\n");
    // Loading at all is the point here: if shared edges were sought by index, each triangle would
    // seem to stand alone and the mesh would look open.
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
}

} // namespace
