/*
 * Runs the export command on sample and purpose-written scenes and judges it by its status, its
 * error text and the files it leaves. The tests write into temporary folders, then list them,
 * decode the images or compare raw bytes. They hold the export to its frame count, to lit pictures
 * and to the same output when a range is split in two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/cli/cli_runner.h"
#include "tests/cli/scene_folder.h"

namespace {

// Lists the bare names directly inside the folder. The set makes comparisons independent of the
// order in which the directory yields its entries, which is unspecified.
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
        // Pixels take four bytes and only the first three are summed: a nonzero fourth byte would
        // make a black pixel count as lit.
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
    // 217 is the flat red, 0.85 * 255 = 216.75 rounded. Shading may land on either side of it, so
    // the test asks only for a difference of more than 3 levels.
    EXPECT_GT(std::abs(centre[0] - 217), 3) << int(centre[0]);
}

TEST(ExportCommand, FailedFramesAndScenesThatDoNotLoadFail) {
    TemporaryFolder out;
    const CliRun failed =
        runCli({"export", "data/scenes/stack.scn", "--tend", "0.05", "--width", "8", "--height",
                "8", "--prefix", "no/such/folder/frame", "--where", out.str()});
    EXPECT_EQ(failed.status, 1);
    // At the default step only t = 0 and t = 0.0333333 lie within 0.05, which makes two frames,
    // and both must be counted as failed.
    EXPECT_NE(failed.err.find("0 frames written, 2 failed"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("the first error: " + out.str() +
                              "/no/such/folder/frame0.png: cannot create the file: no such folder"),
              std::string::npos)
        << failed.err;

    const CliRun missing = runCli({"export", "no/such/scene.scn", "--where", out.str()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("nothing exported"), std::string::npos) << missing.err;
    // Both runs were given this folder, so neither of them may have left a file in it.
    EXPECT_TRUE(filesIn(out.path()).empty());
}

// Reads the raw bytes. A file that cannot be opened gives an empty string, so a frame missing from
// one folder differs from a nonempty one in the other.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(ExportCommand, TwoHalvesOfARangeEqualTheWholeByteForByte) {
    TemporaryFolder whole;
    TemporaryFolder halves;
    const std::vector<std::string> common = {
        "export", "data/scenes/demo.scn", "--tend", "0.5", "--width", "80", "--height", "60"};
    const auto run = [&](const TemporaryFolder& where, std::vector<std::string> extra) {
        std::vector<std::string> args = common;
        args.insert(args.end(), {"--where", where.str()});
        args.insert(args.end(), extra.begin(), extra.end());
        return runCli(args);
    };
    ASSERT_EQ(run(whole, {}).status, 0);
    // Both ends of the range count: 0:7 is eight frames, and 8:1000 below leaves frames 8 to 15 of
    // the sixteen.
    const CliRun first = run(halves, {"--frames", "0:7"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("8 frames written"), std::string::npos) << first.err;
    // A LAST past the end means the end.
    const CliRun second = run(halves, {"--frames", "8:1000"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find("8 frames written"), std::string::npos) << second.err;
    const std::set<std::string> names = filesIn(whole.path());
    ASSERT_EQ(names.size(), 16u); // t passes 0.5 s only after the sixteenth step
    EXPECT_EQ(filesIn(halves.path()), names);
    // Frame 8 of the second run must show the motion eight steps on, though that run writes none
    // of the frames before it.
    for (const std::string& name : names) {
        EXPECT_EQ(contents(whole.path() / name), contents(halves.path() / name)) << name;
    }
}

TEST(ExportCommand, MotionThatStopsBeingFiniteFails) {
    SceneFolder folder;
    folder.copyData("geometry/box.geo", "box.geo");
    // The gravity alone fits a float, whose limit is about 3.4e38, but times the mass of 10 it
    // comes to 3e39 and overflows.
    folder.write("overflow.scn", "gravity = (0, 0, -3e38);\nmass = 10;\n{ body(\"box.geo\"); }\n");
    const CliRun run = runCli(
        {"export", "overflow.scn", "--tend", "0.1", "--width", "8", "--height", "8"}, folder.str());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("body 0 stopped being finite"), std::string::npos) << run.err;
}

TEST(ExportCommand, AnInterruptLeavesNoTemporaryFiles) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // Each signal needs a fresh folder: the wait below counts entries, and files left from an
        // earlier pass would end it at once.
        TemporaryFolder out;
        // Large frames keep the encoders busy, so temporary files exist when the signal comes.
        const CliRun run = runCliInterrupted(
            {"export", "data/scenes/demo.scn", "--width", "2000", "--height", "2000", "--where",
             out.str()},
            {}, [&] { return filesIn(out.path()).size() >= 3; }, signal);
        EXPECT_EQ(run.signal, signal) << run.err;
        std::error_code error;
        for (const std::string& name : filesIn(out.path())) {
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
            EXPECT_EQ(name.substr(name.size() - 4), ".png") << name;
        }
    }
}

} // namespace
