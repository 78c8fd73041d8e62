/*
 * Writes small scene texts and geometry files into a test folder, loads them, and checks both the
 * simulation that comes out and the exact wording, order and line numbers of the findings. Most
 * tests go through the fixture's load, which writes "scene.scn"; those about the scene file's own
 * name or place call loadScene directly. A load that meets an error yields a null pointer, while
 * one with warnings alone still yields a scene. Findings pile up in the shared diagnostics across
 * loads, so a test that loads again and compares the findings clears them in between. FailedLoad
 * runs one test body over a table of scenes that must fail.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scene/scene_loader.h"
#include "tests/meshfiles/mesh_fixtures.h"
#include "tests/scene/scene_loading.h"

namespace {

using Lines = std::vector<std::string>;

// Positions and vertices pass through float transforms and a shift to the centre of mass, so they
// are compared with a small tolerance instead of exactly.
void expectVec(const Vec3& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

class SceneLoader : public SceneLoadingTest {};

// Combines in one scene the search path, nested frames, a fixed and a moving body, settings, a
// light and a pair value, then follows each into the part of the simulation that holds it.
TEST_F(SceneLoader, TheWorkedExample) {
    // The floor is a unit cube lowered by half, so its top face lies at z = 0; scaling by (10, 10,
    // 1) leaves the heights alone and its centre at z = -0.5.
    write("models/floor.geo", boxGeometry(1, 1, 1, 0, 0, -0.5f));
    write("models/box.geo", boxGeometry(1, 1, 1));
    std::filesystem::remove(folder / "box.geo"); // only the MODELS folder has one
    // The scene's inpath writes &MODELS&, which is replaced by this value, giving "models;.". The
    // variable must be set before the load and is removed right after it, so that no later test
    // depends on it.
    setenv("MODELS", "models", 1);
    // The order of the statements matters: friction = 0.3 comes before the second body, so the
    // pair made with that body takes it, and restitution(0, 1) comes last because it may name only
    // bodies that exist already.
    auto scene = load("gravity = (0, 0, -9.8);\n"
                      "maxTimeStep = 0.005;\n"
                      "light(0.2, 0.2, 0.2, 0.8, 0.8, 0.8, 0, 0, 10, 1);\n"
                      "inpath = \"&MODELS&;.\";\n"
                      "{\n"
                      "    fixed = true;\n"
                      "    scale(10, 10, 1);\n"
                      "    body(\"floor.geo\");\n"
                      "}\n"
                      "friction = 0.3;\n"
                      "{\n"
                      "    translate(0, 0, 2);\n"
                      "    rotate(0, 0, 1, 45);\n"
                      "    mass = 2;\n"
                      "    body(\"box.geo\");\n"
                      "}\n"
                      "restitution(0, 1) = 0.1;\n");
    unsetenv("MODELS");
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    EXPECT_TRUE(diagnostics.entries().empty()) << testing::PrintToString(formatted(diagnostics));

    // An assertion that stops the test, since the lines below index both bodies.
    ASSERT_EQ(scene->bodyCount(), 2);
    RigidBody& floor = body(*scene, 0);
    RigidBody& box = body(*scene, 1);
    // Indices follow the order of the body statements, and the same numbers are what friction(a,
    // b) and restitution(a, b) refer to.
    EXPECT_EQ(floor.sceneIndex, 0);
    EXPECT_EQ(box.sceneIndex, 1);
    EXPECT_TRUE(floor.fixed());
    EXPECT_EQ(floor.mass, 0.0f);
    EXPECT_FALSE(box.fixed());
    EXPECT_EQ(box.mass, 2.0f);
    // Each body's origin is its centre of mass, placed by its frame.
    expectVec(floor.current->position, 0, 0, -0.5f);
    expectVec(box.current->position, 0, 0, 2);
    expectVec(scene->entries[1].initialState.position, 0, 0, 2);
    // The floor is stretched tenfold in x and y; the box is turned 45 degrees about z, so its
    // corner (0.5, 0.5, 0.5) now lies on the y axis.
    const Geometry& slab = *(*floor.pieces)[0];
    // Vertices are kept relative to the centre of mass. The file's corner (0.5, 0.5, 0) is scaled
    // to (5, 5, 0), and taking away the centre (0, 0, -0.5) gives (5, 5, 0.5).
    expectVec(slab.vertices[7], 5, 5, 0.5f);
    const Geometry& cube = *(*box.pieces)[0];
    expectVec(cube.vertices[7], 0, std::sqrt(0.5f), 0.5f);
    // OpenGL never gives out 0 as a display list name, so any other value shows that a list was
    // obtained for the piece.
    EXPECT_NE(cube.displayList, 0u);

    const ContactModel& model = *scene->contactModel;
    EXPECT_EQ(model.tableSize(), 2);
    // Both orders of the indices are read because a pair value has to be the same whichever body
    // is named first.
    EXPECT_FLOAT_EQ(model.materials.friction(0, 1), 0.3f);
    EXPECT_FLOAT_EQ(model.materials.friction(1, 0), 0.3f);
    EXPECT_FLOAT_EQ(model.materials.restitution(0, 1), 0.1f);
    EXPECT_FLOAT_EQ(model.materials.restitution(1, 0), 0.1f);
    EXPECT_FLOAT_EQ(model.materials.defaultFriction, 0.3f);
    // The pair statement changed one entry only; the default for later bodies is still 0.5,
    // whereas friction = 0.3 did move its default.
    EXPECT_FLOAT_EQ(model.materials.defaultRestitution, 0.5f);

    expectVec(scene->gravity, 0, 0, -9.8f);
    EXPECT_FLOAT_EQ(scene->maxStep, 0.005f);
    ASSERT_EQ(scene->lightCount, 1);
    // The ten numbers of a light statement are three for ambient, three for diffuse and four for
    // the position. The fourth position value is 1, which in OpenGL means a light at a point and
    // not one in a direction.
    const Light& l = scene->lights[0];
    expectVec(l.ambient, 0.2f, 0.2f, 0.2f);
    expectVec(l.diffuse, 0.8f, 0.8f, 0.8f);
    EXPECT_EQ(l.position[2], 10.0f);
    EXPECT_EQ(l.position[3], 1.0f);
    EXPECT_NE(scene->lightList, 0u);
}

// A text holding only a comment is a valid scene, not an error. The values here are those a scene
// has when no statement sets them.
TEST_F(SceneLoader, AnEmptySceneHasTheDefaults) {
    auto scene = load("# nothing here\n");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->bodyCount(), 0);
    EXPECT_EQ(scene->lightCount, 0);
    expectVec(scene->gravity, 0, 0, -9.8f);
    EXPECT_EQ(scene->maxStep, 0.01f);
    EXPECT_EQ(scene->linearDamping, 0.04f);
    EXPECT_EQ(scene->angularDamping, 0.01f);
    EXPECT_EQ(scene->frameInterval, SceneSimulation::DefaultFrameInterval);
    EXPECT_EQ(scene->contactModel->tolerance, 0.001f);
    EXPECT_EQ(scene->contactModel->materials.defaultFriction, 0.5f);
    EXPECT_EQ(scene->contactModel->materials.defaultRestitution, 0.5f);
}

// Compared exactly, since each number should arrive as the nearest float to what was written, with
// no arithmetic on the way.
TEST_F(SceneLoader, SettingsReachTheirOwners) {
    auto scene = load("penetrationThreshold = 0.002; velocityDamper = 0.5;\n"
                      "inertialDamper = 0.25; refreshRate = 0.02;\n");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->contactModel->tolerance, 0.002f);
    EXPECT_EQ(scene->linearDamping, 0.5f);
    EXPECT_EQ(scene->angularDamping, 0.25f);
    EXPECT_EQ(scene->frameInterval, 0.02f);
}

TEST_F(SceneLoader, OnlyTheFirstTenLightsAreKept) {
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "light(0, 0, 0, 1, 1, 1, " + std::to_string(i) + ", 0, 0, 0);\n";
    auto scene = load(text);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->lightCount, 10);
    EXPECT_EQ(scene->lights[9].position[0], 9.0f);
    EXPECT_EQ(formatted(diagnostics),
              (Lines{"scene.scn:11: warning: more than 10 lights; this one is left out",
                     "scene.scn:12: warning: more than 10 lights; this one is left out"}));
}

// Two unbalanced endings that are accepted. The first text ends with a frame still open; the
// second closes the root frame with a stray brace, which does no harm as no statement needing a
// frame follows. FailedLoad has the cases where one does.
TEST_F(SceneLoader, OneBraceTooManyAtTheEndClosesTheRootFrame) {
    auto scene = load("{ body(\"box.geo\"); }\n{\n{\n}\n");
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    EXPECT_EQ(scene->bodyCount(), 1);
    scene = load("body(\"box.geo\");\n}\n");
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    EXPECT_TRUE(diagnostics.entries().empty());
}

// One scene that must fail, with the full list of error lines in the order expected. The name
// becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct Failure {
    const char* name;
    std::string scene;
    Lines errors;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Failure.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const Failure& f, std::ostream* out) {
    *out << f.name;
}

class FailedLoad : public SceneLoader, public testing::WithParamInterface<Failure> {};

// Every case gets the same set of faulty files, whether it names them or not, so a new case can
// use one without any setup of its own. All must be written before the load.
TEST_P(FailedLoad, ReturnsNothingAndSaysWhy) {
    // Two triangles over the same three corners, wound in opposite directions. Each edge is used
    // once each way, so the mesh counts as closed and consistently oriented and gets as far as the
    // volume check, where it fails with zero.
    write("flat.geo", "3 vertices (0 0 0) (1 0 0) (0 1 0)\n"
                      "2 triangles (0 1 2 0) (0 2 1 0)\n1 materials\n");
    // Three vertices allow the indices 0 to 2, so the 3 in this triangle is out of range. The
    // triangle is on the file's third line, which is the line the error names.
    write("broken.geo", "1 materials\n3 vertices (0 0 0) (1 0 0) (0 1 0)\n"
                        "1 triangles (0 1 3 0)\n");
    write("empty.geo", "");
    const TestMesh cube = boxMesh(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
    // Taking one face off the cube leaves the four sides of that face with a triangle on one side
    // only: the "4 open edges" of the expected message.
    write("open.geo", geometryText(withoutFace(cube, 5)));
    // Swapping two corners turns a triangle's winding round. The expected 18 reversed edges are
    // all the edges of the cube's 12 triangles (12 * 3 / 2), as each lies between a turned
    // triangle and an unturned one.
    TestMesh mixed = cube; // every second triangle reversed
    for (std::size_t t = 0; t < mixed.triangles.size(); t += 2)
        std::swap(mixed.triangles[t][1], mixed.triangles[t][2]);
    write("mixed.geo", geometryText(mixed));
    // Turned over as a whole, the cube stays closed and consistent, so counting edges finds
    // nothing wrong; it takes a comparison with an outward piece to show the conflict.
    write("inward.geo", geometryText(insideOut(cube)));
    // Binary STL repeats the corner coordinates in each triangle and has no shared vertex indices.
    // This file is refused while it is being read, so the error names the file, whereas "open.geo"
    // is judged only once its body is complete.
    write("open.stl", binaryStl(withoutFace(cube, 0)));
    std::filesystem::create_directory(folder / "folder.geo");
    // Opening a FIFO for reading normally blocks until someone opens it for writing. The kind of
    // file has to be checked first, or this case would hang instead of failing.
    ASSERT_EQ(mkfifo((folder / "pipe.geo").c_str(), 0600), 0);
    EXPECT_EQ(load(GetParam().scene), nullptr);
    EXPECT_EQ(errorLines(diagnostics), GetParam().errors);
}

std::string braces(int count) {
    return std::string(static_cast<std::size_t>(count), '{');
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, FailedLoad,
    testing::Values(
        Failure{"SyntaxError",
                "body(\"box.geo\");\nrotate(0, 0, 1);\n",
                {"scene.scn:2: parse error near \")\""}},
        Failure{"CutOffStatement", "mass = 2", {"scene.scn:1: parse error"}},
        Failure{"StackOverflow", braces(9998), {"scene.scn:1: parser stack overflow"}},
        Failure{"OneBraceTooManyInTheMiddle",
                "body(\"box.geo\");\n}\n}\nbody(\"box.geo\");\n",
                {"scene.scn:3: Bad nesting", "scene.scn:4: Bad nesting"}},
        Failure{"StatementsThatNeedAFrameAfterTheRootClosed",
                "}\n{\nrotate(1, 0, 0, 5);\nscale(1, 1, 1);\ntranslate(1, 0, 0);\n"
                "attach(\"box.geo\");\nfixed = true;\nmass = 2;\n"
                "friction = 0.1; restitution = 0.2; gravity = (0, 0, 1);\n",
                {"scene.scn:2: Bad nesting", "scene.scn:3: Bad nesting", "scene.scn:4: Bad nesting",
                 "scene.scn:5: Bad nesting", "scene.scn:6: Bad nesting", "scene.scn:7: Bad nesting",
                 "scene.scn:8: Bad nesting"}},
        Failure{"UnreadableGeometry",
                "body(\"box.geo\");\nbody(\"folder.geo\");\n",
                {"folder.geo: not a regular file (a directory)",
                 "scene.scn:2: Unable to read geometry"}},
        Failure{"FifoGeometry",
                "body(\"pipe.geo\");\n",
                {"pipe.geo: not a regular file (a FIFO)", "scene.scn:1: Unable to read geometry"}},
        Failure{
            "DeviceGeometry",
            "attach(\"/dev/zero\");\n",
            {"/dev/zero: not a regular file (a device)", "scene.scn:1: Unable to read geometry"}},
        Failure{"InconsistentGeometry",
                "attach(\"broken.geo\");\n",
                {"broken.geo:3: vertex index 3 out of range (3 vertices)",
                 "scene.scn:1: Unable to read geometry"}},
        Failure{"OpenGeometry",
                "attach(\"box.geo\");\n{ translate(3, 0, 0); body(\"open.geo\"); }\n",
                {"scene.scn:2: body \"open.geo\" (with \"box.geo\" attached): not closed: 4 "
                 "open edges"}},
        Failure{"MixedOrientation",
                "body(\"mixed.geo\");\n",
                {"scene.scn:1: body \"mixed.geo\": triangles not consistently oriented: 18 "
                 "reversed edges"}},
        // Each closed, together a body with negative moments of inertia if it were let through.
        Failure{"InsideOutPieceAttachedToAnOutwardOne",
                "attach(\"box.geo\");\n{ translate(3, 0, 0); scale(2, 2, 2); "
                "body(\"inward.geo\"); }\n",
                {"scene.scn:2: body \"inward.geo\" (with \"box.geo\" attached): pieces "
                 "disagree about which side is outside: \"inward.geo\" faces inwards, "
                 "\"box.geo\" faces outwards"}},
        Failure{"NegativeMass",
                "mass = -1;\nbody(\"box.geo\");\n",
                {"scene.scn:2: body \"box.geo\" has mass -1; a body that is not fixed needs a "
                 "positive mass"}},
        Failure{"NoTouchingDistance",
                "penetrationThreshold = 0;\npenetrationThreshold = -0.001;\n",
                {"scene.scn:1: penetrationThreshold 0 is not a positive distance",
                 "scene.scn:2: penetrationThreshold -0.001 is not a positive distance"}},
        // Beyond these a contact would hand the bodies energy.
        Failure{"CoefficientsOutsideTheirLaws",
                "restitution = 1.01;\nrestitution = -0.5;\nfriction = -0.1;\n"
                "body(\"box.geo\");\nrestitution(0, -1) = 2;\nfriction(0, -1) = -1;\n",
                {"scene.scn:1: restitution 1.01 is outside 0 to 1",
                 "scene.scn:2: restitution -0.5 is outside 0 to 1",
                 "scene.scn:3: friction -0.1 is not a finite number of 0 or more",
                 "scene.scn:5: restitution 2 is outside 0 to 1",
                 "scene.scn:6: friction -1 is not a finite number of 0 or more"}},
        Failure{"OpenMeshFile",
                "body(\"open.stl\");\n",
                {"open.stl: not closed: 4 open edges", "scene.scn:1: Unable to read geometry"}},
        Failure{"TooLarge",
                "scale(4e19, 4e19, 4e19);\nbody(\"box.geo\");\n",
                {"scene.scn:2: body \"box.geo\" is too large: its mass properties overflow "
                 "single precision (beyond 3.4e38)"}},
        Failure{"NoVolume",
                "body(\"flat.geo\");\n",
                {"scene.scn:1: body \"flat.geo\" encloses no volume"}},
        Failure{"ScaledFlat",
                "scale(1, 0, 1); attach(\"box.geo\");\nbody(\"box.geo\");\n",
                {"scene.scn:2: body \"box.geo\" (with \"box.geo\" attached) encloses no volume"}},
        Failure{"RefusedByTheCollisionKit",
                "attach(\"empty.geo\");\nbody(\"box.geo\");\n",
                {"scene.scn:2: body \"box.geo\" (with \"empty.geo\" attached) was refused by "
                 "the collision kit"}},
        Failure{"MassBeyondRange",
                "mass = 1e39;\nbody(\"box.geo\");\n",
                {"scene.scn:1: number out of range near \"1e39\""}},
        Failure{"NoTimeStep",
                "maxTimeStep = 0;\nmaxTimeStep = -0.01;\nmaxTimeStep = 1e39;\n",
                {"scene.scn:1: maxTimeStep 0 is not a positive number of seconds",
                 "scene.scn:2: maxTimeStep -0.01 is not a positive number of seconds",
                 "scene.scn:3: number out of range near \"1e39\""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A mesh too big for one geometry file comes as several pieces, each open, together closed.
// The pieces keep every vertex, as a splitter that only deals out triangles would write them.
TestMesh trianglesOf(const TestMesh& mesh, std::size_t from, std::size_t to) {
    // Takes the half-open range [from, to), so calls that share their cut points cover each
    // triangle exactly once.
    TestMesh part = mesh;
    // Reads from mesh and not from part, because vector::assign must not be given iterators into
    // the vector it is filling.
    part.triangles.assign(mesh.triangles.begin() + static_cast<std::ptrdiff_t>(from),
                          mesh.triangles.begin() + static_cast<std::ptrdiff_t>(to));
    return part;
}

// Loads one sphere whole and again as three open pieces, and expects the same body both times.
// Then it spoils the set of pieces in three ways, each caught by a different check.
TEST_F(SceneLoader, AMeshSplitIntoOpenPiecesLoadsAsOneSolid) {
    const TestMesh sphere = sphereMesh(1, 24, 12);
    const std::size_t n = sphere.triangles.size();
    write("whole.geo", geometryText(sphere));
    // Thirds by integer division, with n itself as the last cut so that the remainder goes to the
    // last piece: ten triangles would be cut at 0, 3, 6 and 10.
    const std::size_t cuts[] = {0, n / 3, 2 * n / 3, n};
    for (int p = 0; p < 3; ++p)
        write("p" + std::to_string(p) + ".geo",
              geometryText(trianglesOf(sphere, cuts[p], cuts[p + 1])));
    // The middle third turned over. By itself it is as good as the original; the fault shows only
    // along the border it shares with the other two.
    write("p1flipped.geo", geometryText(insideOut(trianglesOf(sphere, cuts[1], cuts[2]))));
    // A cube turned inside out with a corner on the sphere's pole: a solid of its own that
    // touches the others, and faces the other way.
    write("touching.geo", geometryText(insideOut(boxMesh(0, 0, 1, 1, 1, 2))));
    const std::string place = "translate(1, 2, 3); mass = 2;\n";

    auto whole = load(place + "body(\"whole.geo\");\n");
    ASSERT_NE(whole, nullptr) << testing::PrintToString(formatted(diagnostics));
    auto split = load(place + "attach(\"p0.geo\");\nattach(\"p1.geo\");\nbody(\"p2.geo\");\n");
    ASSERT_NE(split, nullptr) << testing::PrintToString(formatted(diagnostics));
    ASSERT_EQ(whole->bodyCount(), 1) << testing::PrintToString(formatted(diagnostics));
    const RigidBody& a = body(*whole, 0);
    ASSERT_EQ(split->bodyCount(), 1) << testing::PrintToString(formatted(diagnostics));
    const RigidBody& b = body(*split, 0);
    // The pieces stay separate in the body; only the checks and the mass properties treat them as
    // one solid.
    EXPECT_EQ(b.pieces->count(), 3);
    expectVec(b.current->position, a.current->position.x, a.current->position.y,
              a.current->position.z);
    // The indices skip every fourth entry (3 and 7), so only the 3 by 3 part of a matrix laid out
    // in fours is compared.
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
        EXPECT_NEAR(b.inertia[i], a.inertia[i], 1e-5f) << i;

    // Judged after the last piece: a piece short, or one piece turned over, is no solid.
    struct Case {
        const char* statements;
        const char* error;
    };
    // The 52 edges are the border of the middle piece: open when it is absent, reversed when it is
    // turned over. The touching cube is closed by itself and passes both edge checks, so only the
    // comparison of facing sides finds it, and the message groups the three sphere pieces as
    // facing the same way.
    const Case cases[] = {
        {"attach(\"p0.geo\");\nbody(\"p2.geo\");\n",
         "scene.scn:3: body \"p2.geo\" (with \"p0.geo\" attached): not closed: 52 open edges"},
        {"attach(\"p0.geo\");\nattach(\"p1flipped.geo\");\nbody(\"p2.geo\");\n",
         "scene.scn:4: body \"p2.geo\" (with \"p0.geo\", \"p1flipped.geo\" attached): triangles "
         "not consistently oriented: 52 reversed edges"},
        {"attach(\"p0.geo\");\nattach(\"p1.geo\");\nattach(\"touching.geo\");\nbody(\"p2.geo\");\n",
         "scene.scn:5: body \"p2.geo\" (with \"p0.geo\", \"p1.geo\", \"touching.geo\" attached): "
         "pieces disagree about which side is outside: \"touching.geo\" faces inwards, \"p0.geo\", "
         "\"p1.geo\" and \"p2.geo\" face outwards"},
    };
    for (const Case& c : cases) {
        // Needed before each load, or the errors of the previous case would still be in the list
        // compared below.
        diagnostics.clear();
        EXPECT_EQ(load(place + c.statements), nullptr) << c.statements;
        EXPECT_EQ(errorLines(diagnostics), Lines{c.error}) << c.statements;
    }
}

// The scene file gets the same check of its kind as geometry files do. Reading the FIFO could
// block for good, and /dev/zero never comes to an end.
TEST_F(SceneLoader, OnlyARegularFileIsReadAsAScene) {
    std::filesystem::create_directory(folder / "folder.scn");
    ASSERT_EQ(mkfifo((folder / "pipe.scn").c_str(), 0600), 0);
    const char* names[] = {"absent.scn", "folder.scn", "pipe.scn", "/dev/zero", ""};
    // The diagnostics are not cleared between the names, so the list checked below holds one
    // finding for each, in this order.
    for (const char* name : names)
        EXPECT_EQ(loadScene(name, diagnostics), nullptr) << name;
    EXPECT_EQ(
        formatted(diagnostics),
        (Lines{"absent.scn: no such scene file", "folder.scn: not a regular file (a directory)",
               "pipe.scn: not a regular file (a FIFO)", "/dev/zero: not a regular file (a device)",
               "no scene file named (the name is empty)"}));
}

TEST_F(SceneLoader, AMissingGeometryFileIsSkipped) {
    auto scene = load("body(\"box.geo\");\nbody(\"absent.geo\");\nbody(\"box.geo\");\n");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->bodyCount(), 2);
    EXPECT_EQ(body(*scene, 1).sceneIndex, 1);
    EXPECT_EQ(formatted(diagnostics),
              (Lines{"scene.scn:2: warning: geometry file \"absent.geo\" not found in " +
                     folder.string() + "; statement skipped"}));
    EXPECT_EQ(scene->missingFiles, 1);
}

// After the search path, a relative name is looked for beside the scene file, so that a scene
// opens from any working folder; the warning for one found nowhere names every folder tried.
TEST_F(SceneLoader, BodyFilesAreAlsoLookedForInTheScenesFolder) {
    write("scenes/box.geo", boxGeometry(1, 1, 1));
    write("scenes/parts/part.geo", boxGeometry(1, 1, 1));
    // Without the copy in the working folder, which is searched earlier, "box.geo" can only come
    // from beside the scene.
    std::filesystem::remove(folder / "box.geo");
    // The middle entry of inpath names a variable that is not set. The expected warning lists
    // models and lib but nothing between them, so such an entry has to drop out.
    write("scenes/pile.scn", "inpath = \"models;&KESTREL_NO_SUCH_VARIABLE&;lib\";\n"
                             "body(\"box.geo\");\nbody(\"parts/part.geo\");\n"
                             "body(\"gone.geo\");\n");
    auto scene = loadScene("scenes/pile.scn", diagnostics);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->bodyCount(), 2);
    const std::string here = folder.string();
    // The folders appear in the order they are searched: the entries of inpath, the working
    // folder, then the scene's own folder.
    EXPECT_EQ(
        formatted(diagnostics),
        (Lines{"scenes/pile.scn:4: warning: geometry file \"gone.geo\" not found in " + here +
               "/models, " + here + "/lib, " + here + ", " + here + "/scenes; statement skipped"}));
    EXPECT_EQ(scene->missingFiles, 1);

    // The search path comes first: a file of the same name along it wins.
    write("models/box.geo", boxGeometry(2, 2, 2));
    diagnostics.clear();
    scene = loadScene("scenes/pile.scn", diagnostics);
    ASSERT_NE(scene, nullptr);
    // Vertices are relative to the centre, so the largest x is half the width: 1 for the box in
    // models/, 0.5 for the one beside the scene.
    float extent = 0.0f;
    for (const auto& piece : *body(*scene, 0).pieces)
        for (const Vec3& v : piece->vertices)
            extent = std::max(extent, v.x);
    EXPECT_NEAR(extent, 1.0f, 1e-5f) << "the box of models/, 2 wide, not the one beside the scene";
}

// A thousand bodies naming one missing file: ten warnings, then one line for the rest. The
// findings themselves are all kept.
TEST_F(SceneLoader, RepeatedWarningsAreSummedUpWhenPrinted) {
    std::string text;
    for (int i = 0; i < 25; ++i)
        text += "body(\"gone.geo\");\n";
    text += "body(\"other.geo\");\n";
    char* printed = nullptr;
    std::size_t size = 0;
    // The stream writes into memory it allocates itself. It has to be set as the echo before the
    // load, since findings are printed while the load runs.
    std::FILE* echo = open_memstream(&printed, &size);
    ASSERT_NE(echo, nullptr);
    diagnostics.setEcho(echo);
    auto scene = load(text);
    // The buffer and size are dependable only after a flush or close. Closing here, right after
    // the load, also means the summary line must have been printed by the time load returned.
    std::fclose(echo);
    // Copied before the buffer is released; open_memstream leaves freeing it to the caller.
    const std::string output(printed, size);
    std::free(printed);
    ASSERT_NE(scene, nullptr);
    // Both counts cover all 26 statements, 25 for one file and 1 for the other, though fewer lines
    // are printed.
    EXPECT_EQ(diagnostics.warningCount(), 26);
    EXPECT_EQ(scene->missingFiles, 26);
    const std::string missing = "warning: geometry file \"gone.geo\" not found in " +
                                folder.string() + "; statement skipped";
    Lines expected;
    for (int i = 1; i <= 10; ++i)
        expected.push_back("scene.scn:" + std::to_string(i) + ": " + missing);
    // The limit applies to each message separately, so this first warning about another file is
    // printed even though the one before it has used up its ten.
    expected.push_back("scene.scn:26: warning: geometry file \"other.geo\" not found in " +
                       folder.string() + "; statement skipped");
    // Of 25 equal warnings ten were printed, which leaves 15. The summary comes last and has no
    // line number; substr(9) cuts the leading "warning: ", which the line already carries.
    expected.push_back("scene.scn: warning: and 15 more like it: " + missing.substr(9));
    Lines lines;
    std::size_t start = 0;
    // Splits at newlines. Text after the last newline would not be collected, so each printed line
    // is expected to end in one.
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(output.substr(start, end - start));
    EXPECT_EQ(lines, expected);
}

// The geometry error gives the full path where the file was found, with the line inside it, and a
// second error gives the scene statement that asked for it.
TEST_F(SceneLoader, GeometryDiagnosticsNameTheFileFoundAlongTheSearchPath) {
    write("models/broken.geo", "1 materials\n2 vertices (0 0 0)\n");
    EXPECT_EQ(load("inpath = \"models\";\nbody(\"broken.geo\");\n"), nullptr);
    const std::string path = (folder / "models" / "broken.geo").string();
    EXPECT_EQ(errorLines(diagnostics), (Lines{path + ":2: 2 vertices declared, 1 given",
                                              "scene.scn:2: Unable to read geometry"}));
}

TEST_F(SceneLoader, ALoadAfterAFailedOneStartsFromTheDefaults) {
    write("models/only.geo", boxGeometry(1, 1, 1));
    // Changes many settings, then fails: the first closing brace ends the root frame and is
    // accepted, the second is bad nesting. The attach comes after the body, so a piece is still
    // waiting for a body when the load ends.
    EXPECT_EQ(load("inpath = \"models\"; gravity = (1, 2, 3); maxTimeStep = 0.001;\n"
                   "friction = 0.9; restitution = 0.8; refreshRate = 0.5;\n"
                   "light(1, 1, 1, 1, 1, 1, 0, 0, 1, 0);\n"
                   "fixed = true; mass = 5; translate(1, 2, 3);\n"
                   "body(\"only.geo\");\nattach(\"only.geo\");\n}\n}\n"),
              nullptr);
    diagnostics.clear();

    // "only.geo" exists only in models/, so the warning that it was not found shows that the
    // earlier inpath is gone.
    auto scene = load("body(\"box.geo\");\nbody(\"only.geo\");\n");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(formatted(diagnostics),
              (Lines{"scene.scn:2: warning: geometry file \"only.geo\" not found in " +
                     folder.string() + "; statement skipped"}));
    ASSERT_EQ(scene->bodyCount(), 1);
    RigidBody& b = body(*scene, 0);
    EXPECT_EQ(b.sceneIndex, 0);
    EXPECT_EQ(b.mass, 1.0f);
    // One piece, not two: the piece left waiting by the failed load must not join the first body
    // of this one.
    EXPECT_EQ(b.pieces->count(), 1);
    expectVec(b.current->position, 0, 0, 0);
    expectVec(scene->gravity, 0, 0, -9.8f);
    EXPECT_EQ(scene->maxStep, 0.01f);
    EXPECT_EQ(scene->lightCount, 0);
    EXPECT_EQ(scene->frameInterval, SceneSimulation::DefaultFrameInterval);
    EXPECT_EQ(scene->contactModel->materials.defaultFriction, 0.5f);
}

} // namespace
