// An output that names a file the same run reads (the scene, a geometry or mesh file, a file
// the mesh file names, a texture), by any name, is refused, and the input is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/cli/scene_folder.h"

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(InputsAsOutputs, AreRefusedWhateverTheName) {
    SceneFolder folder;
    folder.copyData("geometry/box.geo", "box.geo");
    folder.copyData("geometry/torus.obj", "torus.obj");
    folder.copyData("geometry/torus.mtl", "torus.mtl");
    folder.write("checker_box.geo", [] {
        std::ifstream in(std::string(KESTREL_SOURCE_DIR) + "/data/geometry/checker_box.geo");
        std::string text(std::istreambuf_iterator<char>(in), {});
        return text.replace(text.find("checker.png"), 11, "checker0.png");
    }());
    folder.copyData("textures/checker.png", "checker0.png");
    folder.write("drop.scn",
                 "{ body(\"box.geo\"); }\n{ translate(3, 0, 0); body(\"torus.obj\"); }\n"
                 "{ translate(-3, 0, 0); body(\"checker_box.geo\"); }\n");
    std::filesystem::create_symlink("drop.scn", folder.path() / "link.scn");
    const struct {
        std::vector<std::string> args;
        const char* input; // as the refusal names it
    } cases[] = {
        {{"simulate", "drop.scn", "--seconds", "0.1", "--csv", "drop.scn"}, "drop.scn"},
        {{"simulate", "drop.scn", "--seconds", "0.1", "--csv", "./link.scn"}, "drop.scn"},
        {{"simulate", "drop.scn", "--seconds", "0.1", "--csv", "box.geo"}, "box.geo"},
        {{"simulate", "drop.scn", "--seconds", "0.1", "--csv", "torus.obj"}, "torus.obj"},
        // Read by the importer, in its own process.
        {{"simulate", "drop.scn", "--seconds", "0.1", "--csv", "torus.mtl"}, "torus.mtl"},
        // The first frame's name is the texture's.
        {{"export", "drop.scn", "--tend", "0.01", "--width", "8", "--height", "8", "--prefix",
          "checker"},
         "checker0.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const std::string before = contents(folder.path() / c.input);
        const CliRun run = runCli(c.args, folder.str());
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("an input of this run"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.input), std::string::npos) << run.err;
        EXPECT_EQ(contents(folder.path() / c.input), before);
    }
}

} // namespace
