#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "tests/cli/cli_runner.h"
#include "tests/cli/scene_folder.h"

namespace {

std::set<std::string> filesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(ExportCommand, WritesNumberedLitFramesOfTheRequestedSize) {
    TemporaryFolder out;
    // 0.1 s at the default step: t reaches 0.0999999 after three frames, so a fourth is taken.
    const CliRun run = runCli({"export", "data/scenes/stack.scn", "--tend", "0.1", "--width", "64",
                               "--height", "48", "--prefix", "stack", "--where", out.str()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(filesIn(out.path()),
              (std::set<std::string>{"stack0.png", "stack1.png", "stack2.png", "stack3.png"}));
    EXPECT_NE(run.err.find("4 frames written, 0 failed"), std::string::npos) << run.err;
    // Not a terminal: no progress bar.
    EXPECT_EQ(run.err.find('\r'), std::string::npos);

    for (const std::string& name : filesIn(out.path())) {
        const ReadImage image = readImage((out.path() / name).string());
        ASSERT_TRUE(image.ok) << name;
        EXPECT_EQ(image.width, 64);
        EXPECT_EQ(image.height, 48);
        bool lit = false;
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            lit = lit || image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2] > 0;
        }
        EXPECT_TRUE(lit) << name << " is all black";
    }
    // The eye looks down on the top of the stack: the red box, shaded by the scene's light
    // (the window's first frame put lighting in effect), not in its flat material colour
    // (0.85, 0.25, 0.2), which is all an unlit drawing could show.
    const ReadImage first = readImage((out.path() / "stack0.png").string());
    ASSERT_TRUE(first.ok);
    const unsigned char* centre = first.at(32, 24);
    EXPECT_GT(centre[0], centre[1] + 60);
    EXPECT_GT(std::abs(centre[0] - 217), 3) << int(centre[0]);
}

TEST(ExportCommand, FailedFramesAndScenesThatDoNotLoadFail) {
    TemporaryFolder out;
    const CliRun failed =
        runCli({"export", "data/scenes/stack.scn", "--tend", "0.05", "--width", "8", "--height",
                "8", "--prefix", "no/such/folder/frame", "--where", out.str()});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("0 frames written, 2 failed"), std::string::npos) << failed.err;

    const CliRun missing = runCli({"export", "no/such/scene.scn", "--where", out.str()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nothing exported"), std::string::npos) << missing.err;
    EXPECT_TRUE(filesIn(out.path()).empty());
}

} // namespace
