#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geometry/geometry_loader.h"
#include "images/pixmill.h"
#include "meshfiles/mesh_file_loader.h"
#include "render/gl_context.h"
#include "scene/scene_loader.h"
#include "tests/geometry/loading_fixture.h"

namespace fs = std::filesystem;

namespace {

// The files of one data folder with the given extension, sorted; relative to the repository.
std::vector<std::string> dataFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(KESTREL_DATA_DIR) / folder))
        if (entry.path().extension() == extension)
            names.push_back("data/" + folder + "/" + entry.path().filename().string());
    // A directory iterator gives no particular order; sorting makes runs repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// The sample files are meant to be read from the repository root.
class SampleData : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(fs::path(KESTREL_DATA_DIR).parent_path());
        context = std::make_unique<GlContext>(8, 8, PixelFormatRequest{});
        ASSERT_TRUE(context->makeCurrent());
    }
    void TearDown() override { fs::current_path(previous_); }

    Diagnostics diagnostics{nullptr};
    std::unique_ptr<GlContext> context;

  private:
    fs::path previous_;
};

// Signed volume by the divergence theorem: positive when the faces point outward.
double volume(const Geometry& g) {
    double sum = 0;
    for (const Triangle& t : g.triangles) {
        const Vec3& a = g.vertices[t.indices[0]];
        const Vec3& b = g.vertices[t.indices[1]];
        const Vec3& c = g.vertices[t.indices[2]];
        // Each term is a . (b x c), six times the signed volume of the tetrahedron from the origin
        // to the triangle. With a, b and c the unit x, y and z vectors the term is 1, so the
        // volume is 1/6.
        sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) +
               double(a.y) * (double(b.z) * c.x - double(b.x) * c.z) +
               double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
    }
    return sum / 6;
}

TEST_F(SampleData, EveryGeometryIsClosedAndFacesOutward) {
    const std::vector<std::string> files = dataFiles("geometry", ".geo");
    ASSERT_FALSE(files.empty());
    // Geometry loaded directly gets the image library started and shut down here; EverySceneLoads
    // does neither, since a scene brackets its own use.
    ASSERT_NE(pixmillInit(), 0);
    pixmillSetParameter(0, "input", "data/textures");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::unique_ptr<Geometry> g = loadGeometry(file, diagnostics);
        ASSERT_NE(g, nullptr);
        // Closed and consistently wound: every edge is walked once each way.
        std::map<std::pair<int, int>, int> edges;
        // The key keeps the direction: triangle (0 2 3) counts 0-2, 2-3 and 3-0, and a neighbour
        // (0 3 1) adds 0-3, the opposite of 3-0.
        for (const Triangle& t : g->triangles)
            for (int k = 0; k < 3; ++k)
                ++edges[{t.indices[k], t.indices[(k + 1) % 3]}];
        for (const auto& [edge, uses] : edges) {
            EXPECT_EQ(uses, 1) << "edge " << edge.first << "-" << edge.second;
            const auto back = edges.find({edge.second, edge.first});
            EXPECT_TRUE(back != edges.end() && back->second == 1)
                << "edge " << edge.first << "-" << edge.second << " has no opposite";
        }
        // An inside-out surface passes the edge checks too; only the sign of the volume tells it
        // apart.
        EXPECT_GT(volume(*g), 0.0);
    }
    pixmillShutdown();
    EXPECT_TRUE(diagnostics.entries().empty()) << testing::PrintToString(formatted(diagnostics));
}

TEST_F(SampleData, EveryMeshFileIsOneSoundPiece) {
    std::vector<std::string> files = dataFiles("geometry", ".obj");
    const std::vector<std::string> stl = dataFiles("geometry", ".stl");
    files.insert(files.end(), stl.begin(), stl.end());
    // Pins the total of .obj and .stl files, so adding or removing a sample means changing this
    // number.
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const auto pieces = loadMeshFile(file, diagnostics);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_GT(volume(*pieces[0]), 0.0);
    }
    EXPECT_TRUE(diagnostics.entries().empty()) << testing::PrintToString(formatted(diagnostics));
}

TEST_F(SampleData, EverySceneLoads) {
    const std::vector<std::string> files = dataFiles("scenes", ".scn");
    ASSERT_FALSE(files.empty());
    setenv("MODELS", "data/geometry", 1); // as the worked example's comment says
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::unique_ptr<SceneSimulation> scene = loadScene(file, diagnostics);
        ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
        EXPECT_GT(scene->bodyCount(), 1);
        EXPECT_GT(scene->lightCount, 0);
        // Bodies placed inside one another would make the very first step halve without end.
        EXPECT_NE(scene->contactModel->detectContacts(), DetectIntersect);
        EXPECT_TRUE(diagnostics.entries().empty())
            << testing::PrintToString(formatted(diagnostics));
        // The fixture's diagnostics are shared by the whole loop; clearing them keeps a failure
        // tied to the file named in the trace.
        diagnostics.clear();
    }
    unsetenv("MODELS");
}

// What the export benchmark does between its runs: after reset the demo moves bit for bit as
// it did the first time, with the same passes and the same sleep, whatever the first run left.
TEST_F(SampleData, TheDemoAfterResetMovesAsItDidFirst) {
    std::unique_ptr<SceneSimulation> scene = loadScene("data/scenes/demo.scn", diagnostics);
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    constexpr int kFrames = 45;
    std::vector<std::vector<BodyState>> first(kFrames);
    for (int frame = 0; frame < kFrames; ++frame) {
        scene->step(scene->frameInterval);
        for (const BodyEntry& e : scene->entries)
            first[frame].push_back(*e.body->current);
    }
    const SimulationStats once = scene->stats;
    scene->reset();
    for (int frame = 0; frame < kFrames; ++frame) {
        scene->step(scene->frameInterval);
        for (int b = 0; b < scene->bodyCount(); ++b) {
            const BodyState& again = *scene->entries[b].body->current;
            ASSERT_EQ(std::memcmp(&first[frame][b], &again, sizeof again), 0)
                << "frame " << frame << ", body " << b;
        }
    }
    EXPECT_EQ(scene->stats.passes, 2 * once.passes);
    EXPECT_EQ(scene->stats.asleepBodySubSteps, 2 * once.asleepBodySubSteps);
}

// Every body of the demo that stays on the floor comes to rest: a body leaning on another kept
// turning about the normal a little every pass and crept for tens of seconds. One that rolls
// off the floor's edge falls on and is left out. At 10 ms frames, where the creep was worst.
TEST_F(SampleData, TheDemosBodiesOnTheFloorComeToRest) {
    constexpr float kFrame = 0.01f; // s
    std::unique_ptr<SceneSimulation> scene = loadScene("data/scenes/demo.scn", diagnostics);
    ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
    for (float t = 0.0f; t < 14.0f; t += kFrame)
        scene->step(kFrame);
    std::vector<Vec3> before;
    for (const BodyEntry& e : scene->entries)
        before.push_back(e.body->current->position);
    std::vector<float> most(before.size(), 0.0f); // m, from where the last second began
    for (float t = 0.0f; t < 1.0f; t += kFrame) {
        scene->step(kFrame);
        for (std::size_t b = 0; b < before.size(); ++b) {
            Vec3 moved;
            vec3Sub(&moved, &scene->entries[b].body->current->position, &before[b]);
            most[b] = std::max(most[b], std::sqrt(vec3Dot(&moved, &moved)));
        }
    }
    Vec3 up = scene->gravity;
    vec3Scale(&up, &up, -1.0f / std::sqrt(vec3Dot(&up, &up)));
    const float floorHeight = vec3Dot(&up, &scene->entries[0].body->current->position);
    for (std::size_t b = 1; b < before.size(); ++b) {
        if (vec3Dot(&up, &scene->entries[b].body->current->position) < floorHeight - 1.0f)
            continue; // fell off the floor
        EXPECT_LE(most[b], 0.001f) << "body " << b;
    }
}

} // namespace
