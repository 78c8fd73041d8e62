/*
 * Runs the check and info commands through runCli and compares exit status, output and error text.
 * Some tests read scenes under data by relative path; others write small files to a SceneFolder
 * and hand its path to the run, so that bare names are found there. A scene that loads gives
 * status 0 even with warnings, and one that does not gives 1.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "tests/cli/cli_runner.h"
#include "tests/cli/scene_folder.h"

namespace {

// Compares whole lines, so that a line ending in "10 warnings" is not taken for one ending in "0
// warnings".
bool hasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : linesOf(text)) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

TEST(CheckCommand, AGoodSceneLoads) {
    const CliRun run = runCli({"check", "data/scenes/stack.scn"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(hasLine(run.out, "data/scenes/stack.scn: loads: 6 bodies, 0 warnings")) << run.out;
}

// check loads without any OpenGL context; good textures still give no warning.
TEST(CheckCommand, TexturedScenesLoadWithoutWarnings) {
    const CliRun run = runCli({"check", "data/scenes/textured.scn"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(hasLine(run.out, "data/scenes/textured.scn: loads: 3 bodies, 0 warnings"))
        << run.out;
    EXPECT_EQ(run.err, "");
}

TEST(CheckCommand, WarningsAreShownButDoNotFailTheLoad) {
    SceneFolder folder;
    folder.copyData("geometry/box.geo", "box.geo");
    folder.write("scene.scn", "body(\"missing.geo\");\nbody(\"box.geo\");\n");
    const CliRun run = runCli({"check", "scene.scn"}, folder.str());
    EXPECT_EQ(run.status, 0) << run.err;
    // rfind with position 0 can only match at the start, so this checks the prefix and leaves the
    // warning's wording open.
    EXPECT_EQ(linesOf(run.out).at(0).rfind("scene.scn:1: warning: ", 0), 0u) << run.out;
    EXPECT_TRUE(hasLine(run.out, "scene.scn: loads: 1 body, 1 warning")) << run.out;
}

TEST(CheckCommand, BrokenScenesNameTheFileAndLine) {
    struct Case {
        const char* what;
        const char* scene;
        std::vector<std::string> expected; // lines of the output, in order
    } cases[] = {
        {"syntax error",
         "gravity = (0, 0, -9.8);\nmaxTimeStep = 0.01\nbody(\"box.geo\");\n",
         {"broken.scn:3: parse error near \"body\"",
          "broken.scn: does not load: 1 error, 0 warnings"}},
        {"one } too many is fine, two are not",
         "}\n}\n",
         {"broken.scn:2: Bad nesting", "broken.scn: does not load: 1 error, 0 warnings"}},
        {"broken geometry file",
         "# two bodies\n\nbody(\"bad.geo\");\nbody(\"box.geo\");\n",
         {"bad.geo:2: parse error", "broken.scn:3: Unable to read geometry",
          "broken.scn: does not load: 2 errors, 0 warnings"}},
        {"open mesh file",
         "body(\"open.obj\");\n",
         {"open.obj: not closed: 3 open edges", "broken.scn:1: Unable to read geometry",
          "broken.scn: does not load: 2 errors, 0 warnings"}},
    };
    for (const Case& c : cases) {
        SceneFolder folder;
        folder.copyData("geometry/box.geo", "box.geo");
        folder.write("bad.geo", "8 vertices\n(0 0\n");
        // Three of a tetrahedron's four faces: without 2 3 4, the edges 2-3, 3-4 and 4-2 have one
        // face each, which makes the 3 open edges expected above.
        folder.write("open.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\n");
        folder.write("broken.scn", c.scene);
        const CliRun run = runCli({"check", "broken.scn"}, folder.str());
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(linesOf(run.out), c.expected) << c.what << "\n" << run.out << run.err;
    }
}

TEST(CheckCommand, ScenesThatAreNoFilesDoNotLoad) {
    SceneFolder folder;
    // The name ends in .scn, so only the file's type can turn it away. /dev/zero below has no end,
    // so it too must be refused before it is read through.
    std::filesystem::create_directory(std::filesystem::path(folder.str()) / "folder.scn");
    const struct {
        const char* name;
        std::vector<std::string> expected;
    } cases[] = {
        {"no/such/scene.scn",
         {"no/such/scene.scn: no such scene file",
          "no/such/scene.scn: does not load: 1 error, 0 warnings"}},
        {"folder.scn",
         {"folder.scn: not a regular file (a directory)",
          "folder.scn: does not load: 1 error, 0 warnings"}},
        {"/dev/zero",
         {"/dev/zero: not a regular file (a device)",
          "/dev/zero: does not load: 1 error, 0 warnings"}},
        {"",
         {"no scene file named (the name is empty)", "\"\": does not load: 1 error, 0 warnings"}},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli({"check", c.name}, folder.str());
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(linesOf(run.out), c.expected) << c.name << "\n" << run.out << run.err;
    }
}

TEST(InfoCommand, JsonDescribesTheWorkedExample) {
    const CliRun run = runCli({"info", "--json", "data/scenes/worked_example.scn"}, {},
                              {{"MODELS", "data/geometry"}});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    const auto& settings = doc.at("settings");
    EXPECT_EQ(settings.at("maxStep"), 0.005);
    EXPECT_EQ(settings.at("gravity"), nlohmann::json::parse("[0, 0, -9.8]"));
    // Exact, so the report must hold 0.3 itself: a float 0.3 widened to double would read about
    // 0.3000000119 and fail.
    EXPECT_EQ(settings.at("defaultFriction"), 0.3);
    EXPECT_EQ(settings.at("lights").size(), 1u);

    const auto& bodies = doc.at("bodies");
    ASSERT_EQ(bodies.size(), 2u);
    // The floor: a slab whose top face is at z = 0, stretched in x and y, fixed.
    EXPECT_EQ(bodies[0].at("index"), 0);
    EXPECT_EQ(bodies[0].at("fixed"), true);
    EXPECT_EQ(bodies[0].at("mass"), 0.0);
    // The box: lifted by 2 and turned about z, mass 2.
    EXPECT_EQ(bodies[1].at("index"), 1);
    EXPECT_EQ(bodies[1].at("fixed"), false);
    EXPECT_EQ(bodies[1].at("mass"), 2.0);
    const double expected[2][3] = {{0, 0, -0.5}, {0, 0, 2}};
    // Each tile is 2 triangles: top and bottom give 2 * 100 * 2 = 400 and the four sides 4 * 10 *
    // 2 = 80, together 480.
    const int triangles[2] = {480, 12}; // the floor in 10 x 10 tiles, the box
    for (int b = 0; b < 2; ++b) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(bodies[b].at("position")[k].get<double>(), expected[b][k], 1e-5)
                << "body " << b << " axis " << k;
        }
        ASSERT_EQ(bodies[b].at("pieces").size(), 1u);
        EXPECT_EQ(bodies[b].at("pieces")[0].at("triangles"), triangles[b]);
    }
    // A unit cube of 2 kg: 2 (1 + 1) / 12 about every axis, whatever the turn about z.
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(bodies[1].at("inertia")[r][r].get<double>(), 1.0 / 3.0, 1e-5);
    }
}

TEST(InfoCommand, PiecesOfAMeshFileShowTheMeshInsideIt) {
    SceneFolder folder;
    const std::string tetra = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n";
    // Vertex numbers in an OBJ file count through the whole file, so the second mesh's faces start
    // at 5 although its vertices repeat the first's.
    folder.write("pair.obj", "o first\n" + tetra + "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n" +
                                 "o second\n" + tetra + "f 5 7 6\nf 5 6 8\nf 5 8 7\nf 6 7 8\n");
    folder.write("scene.scn", "translate(0, 0, 5);\nbody(\"pair.obj\");\n");
    const CliRun text = runCli({"info", "scene.scn"}, folder.str());
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(hasLine(text.out, "    piece             pair.obj mesh \"second\": 4 vertices, "
                                  "4 triangles"))
        << text.out;
    const CliRun json = runCli({"info", "--json", "scene.scn"}, folder.str());
    ASSERT_EQ(json.status, 0) << json.err;
    const auto pieces = nlohmann::json::parse(json.out).at("bodies").at(0).at("pieces");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].at("file"), "pair.obj");
    EXPECT_EQ(pieces[0].at("mesh"), "first");
    EXPECT_EQ(pieces[1].at("triangles"), 4);
}

TEST(InfoCommand, ASceneThatDoesNotLoadGivesNoReport) {
    SceneFolder folder;
    folder.write("broken.scn", "}\n}\n");
    const CliRun run = runCli({"info", "--json", "broken.scn"}, folder.str());
    EXPECT_EQ(run.status, 1);
    // A failed info leaves its output empty, so a JSON reader gets no half report. The diagnostic
    // goes to the error stream, while check prints it as output.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("broken.scn:2: Bad nesting"), std::string::npos) << run.err;
}

} // namespace
