// A body that falls out of the scene (through the floor, past its edge) is named once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/cli/scene_folder.h"

namespace {

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(FallOutOfTheScene, IsWarnedOnceWithTheBodyNamed) {
    SceneFolder folder;
    folder.copyData("geometry/box.geo", "box.geo");
    folder.copyData("geometry/floor.geo", "floor.geo");
    const std::string floor = "{ fixed = true; body(\"floor.geo\"); }\n";
    const std::string box = "mass = 1;\n{ translate(0, 0, 3); body(\"box.geo\"); }\n";
    const std::string warning = "body 1 (\"box.geo\") fell ";
    const struct {
        const char* name;
        std::string scene;
        int warnings;
    } cases[] = {
        // Started under the floor, with nothing below to stop it.
        {"under the floor",
         "gravity = (0, 0, -1e6);\n" + floor +
             "mass = 1;\n{ translate(0, 0, -3); body(\"box.geo\"); }\n",
         1},
        // Landing at thousands of m/s is no reason to warn: the floor holds it.
        {"onto the floor at speed", "gravity = (0, 0, -1e6);\n" + floor + box, 0},
        {"resting on the floor", floor + box, 0},
        {"nothing fixed to fall past", "gravity = (0, 0, -1e6);\n" + box, 0},
        {"no gravity", "gravity = (0, 0, 0);\n" + floor + box, 0},
        // Sideways gravity: "below" is along it, and the floor's edge is soon passed.
        {"off the edge", "gravity = (1e6, 0, 0);\n" + floor + box, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("fall.scn", c.scene);
        const CliRun run = runCli({"simulate", "fall.scn", "--seconds", "2"}, folder.str());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(occurrences(run.err, warning), c.warnings) << run.err;
    }
    const CliRun run = runCli({"export", "fall.scn", "--tend", "2", "--width", "8", "--height", "8",
                               "--where", folder.str()},
                              folder.str());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(occurrences(run.err, warning), 1) << run.err;
}

} // namespace
