/*
 * Loads every .scn file of the benchmark folder and checks that loading reports nothing and that
 * the first body is fixed; files named in the table must also have the listed body count. The
 * folder is made the current directory for the loop, because the scenes are loaded by bare file
 * name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "render/gl_context.h"
#include "scene/scene_loader.h"
#include "tests/geometry/loading_fixture.h"

namespace fs = std::filesystem;

namespace {

// The scenes speed is measured on must keep loading, with the bodies their notes promise: a
// fixed floor and the cubes.
TEST(BenchmarkScenes, AllLoadFromTheirFolder) {
    const fs::path folder = KESTREL_BENCH_SCENES_DIR;
    if (!fs::is_directory(folder))
        GTEST_SKIP() << folder << " is not there";
    // The counts include the floor: pile10.scn has 10 cubes and the floor, hence 11.
    const std::map<std::string, int> bodies = {{"drop1.scn", 2},
                                               {"pile10.scn", 11},
                                               {"pile100.scn", 101},
                                               {"pile1000.scn", 1001},
                                               {"stack5.scn", 6}};

    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    GlContext context(8, 8, PixelFormatRequest{});
    ASSERT_TRUE(context.makeCurrent());
    int loaded = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".scn")
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        Diagnostics diagnostics(nullptr);
        auto scene = loadScene(name, diagnostics);
        ASSERT_NE(scene, nullptr) << testing::PrintToString(formatted(diagnostics));
        EXPECT_TRUE(diagnostics.entries().empty())
            << testing::PrintToString(formatted(diagnostics));
        // A scene outside the table still has to load, only its body count goes unchecked.
        if (bodies.count(name)) {
            EXPECT_EQ(scene->bodyCount(), bodies.at(name));
        }
        EXPECT_TRUE(scene->entries.front().body->fixed());
        ++loaded;
    }
    fs::current_path(previous);
    // Guards against an almost empty folder, where the loop would pass without checking much.
    EXPECT_GE(loaded, 5);
}

} // namespace
