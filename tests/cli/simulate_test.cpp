#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/cli/scene_folder.h"

namespace {

// One free unit box of 1 kg at z = 5, every setting at its default.
class OneBody : public testing::Test {
  protected:
    OneBody() {
        folder.copyData("geometry/box.geo", "box.geo");
        folder.write("fall.scn", "{ translate(0, 0, 5); body(\"box.geo\"); }\n");
    }
    SceneFolder folder;
};

std::vector<std::vector<double>> numbers(const std::vector<std::string>& lines) {
    std::vector<std::vector<double>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::vector<double> row;
        std::size_t start = 0;
        for (std::size_t comma; (comma = lines[i].find(',', start)) != std::string::npos;
             start = comma + 1) {
            row.push_back(std::stod(lines[i].substr(start, comma - start)));
        }
        row.push_back(std::stod(lines[i].substr(start)));
        rows.push_back(row);
    }
    return rows;
}

// The explicit integrator of a free body under gravity g and linear damping c, mass m, in
// sub-steps of h: momentum P += h (m g - c v), position z += h v with the velocity the step
// starts from, and the velocity trailing the momentum by one step, v = P / m of the step
// before.
struct Fall {
    double z, p = 0, v = 0;
    void step(double h) {
        const double m = 1, g = -9.8, c = 0.04;
        const double previousP = p;
        p += h * (m * g - c * v);
        z += h * v;
        v = previousP / m;
    }
};

TEST_F(OneBody, FallWithDampingFollowsTheIntegratorFrameByFrame) {
    struct Case {
        std::vector<std::string> args;
        std::vector<double> subSteps; // of one frame, s
        int frames;
    } cases[] = {
        // The default frame: the frame interval 0.033333331 s as a timer tick, 33 ms, cut
        // into sub-steps of at most maxStep 0.01 s.
        {{"--seconds", "0.099"}, {0.01, 0.01, 0.01, 0.003}, 3},
        {{"--seconds", "0.05", "--step", "0.01"}, {0.01}, 5},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"simulate", "fall.scn", "--csv", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = runCli(args, folder.str());
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = linesOf(run.out);
        ASSERT_EQ(lines.size(), 1u + c.frames) << run.out;
        EXPECT_EQ(lines[0], "time,body,x,y,z,qw,qx,qy,qz,vx,vy,vz,wx,wy,wz");
        Fall fall{5.0};
        double frameLength = 0;
        for (double h : c.subSteps) {
            frameLength += h;
        }
        const auto rows = numbers(lines);
        for (int f = 0; f < c.frames; ++f) {
            for (double h : c.subSteps) {
                fall.step(h);
            }
            const std::vector<double>& row = rows[static_cast<std::size_t>(f)];
            ASSERT_EQ(row.size(), 15u);
            EXPECT_NEAR(row[0], (f + 1) * frameLength, 1e-6) << "frame " << f;
            EXPECT_EQ(row[1], 0);
            EXPECT_NEAR(row[4], fall.z, 1e-5) << "frame " << f;
            EXPECT_NEAR(row[11], fall.v, 1e-5) << "frame " << f;
            // Straight down, not turning: x, y, the quaternion's axis part, vx, vy and the
            // angular velocity stay 0, qw 1.
            for (std::size_t k : {2, 3, 6, 7, 8, 9, 10, 12, 13, 14}) {
                EXPECT_EQ(row[k], 0.0) << "frame " << f << " column " << k;
            }
            EXPECT_EQ(row[5], 1.0);
        }
        EXPECT_LT(fall.z, 5.0);
        const std::string frames = "frames: " + std::to_string(c.frames) + "\n";
        EXPECT_NE(run.err.find(frames), std::string::npos) << run.err;
        const std::string subSteps =
            "sub-steps: " + std::to_string(c.frames * c.subSteps.size()) + "\n";
        EXPECT_NE(run.err.find(subSteps), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("real-time factor: "), std::string::npos) << run.err;
    }
}

TEST_F(OneBody, WritesTheCsvFileAndReportsOnlyTheSummary) {
    const CliRun run =
        runCli({"simulate", "fall.scn", "--seconds", "1", "--csv", "fall.csv"}, folder.str());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    std::ifstream csv(folder.path() / "fall.csv");
    int lines = 0;
    for (std::string line; std::getline(csv, line);) {
        ++lines;
    }
    EXPECT_EQ(lines, 1 + 31); // 31 ticks of 33 ms cover a second
}

// The sample stack of bodies resting on each other: every row of the CSV the same whether the
// kit measures its pairs on one thread or on several.
TEST(SimulateThreads, TheMotionDoesNotDependOnThem) {
    std::string expected;
    for (const char* threads : {"1", "3", "8"}) {
        const CliRun run = runCli({"simulate", "data/scenes/stack.scn", "--seconds", "2", "--csv",
                                   "-", "--threads", threads});
        ASSERT_EQ(run.status, 0) << threads << run.err;
        if (expected.empty())
            expected = run.out;
        EXPECT_EQ(run.out, expected) << threads;
    }
    EXPECT_GT(linesOf(expected).size(), 60u);
}

// The sample stack falls asleep unless told not to; the switches reach the run.
TEST(SimulateSwitches, NoSleepKeepsEveryBodyAwake) {
    const auto asleepShare = [](const CliRun& run) {
        const std::string key = "body sub-steps asleep: ";
        const std::size_t at = run.err.find(key);
        const std::size_t open = run.err.find('(', at);
        return at == std::string::npos ? -1.0 : std::stod(run.err.substr(open + 1));
    };
    const CliRun normal = runCli({"simulate", "data/scenes/stack.scn", "--seconds", "4"});
    const CliRun awake =
        runCli({"simulate", "data/scenes/stack.scn", "--seconds", "4", "--no-sleep"});
    ASSERT_EQ(normal.status, 0) << normal.err;
    ASSERT_EQ(awake.status, 0) << awake.err;
    EXPECT_GT(asleepShare(normal), 0.1) << normal.err;
    EXPECT_EQ(asleepShare(awake), 0.0) << awake.err;
}

TEST_F(OneBody, OutputThatCannotBeWrittenFails) {
    struct Case {
        const char* csv;
        const char* expected;
    } cases[] = {
        {"no/such/folder/fall.csv", "cannot write no/such/folder/fall.csv: cannot create the "
                                    "file: no such folder"},
        {"/dev/full", "writing /dev/full failed: No space left on device"},
    };
    for (const Case& c : cases) {
        const CliRun run =
            runCli({"simulate", "fall.scn", "--seconds", "1", "--csv", c.csv}, folder.str());
        EXPECT_EQ(run.status, 1) << c.csv;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
}

TEST_F(OneBody, TheCsvAppearsOnlyWhole) {
    // A CSV that exists stays as it was until the new one is complete, and no temporary file
    // is left beside it.
    folder.write("fall.csv", "old\n");
    ASSERT_EQ(
        runCli({"simulate", "fall.scn", "--seconds", "0.1", "--csv", "fall.csv"}, folder.str())
            .status,
        0);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
    }
    EXPECT_EQ(files, 3) << "box.geo, fall.scn and fall.csv";
    std::ifstream csv(folder.path() / "fall.csv");
    std::string header;
    std::getline(csv, header);
    EXPECT_EQ(header.rfind("time,body", 0), 0u) << header;
}

TEST_F(OneBody, ATimerTickUnderAMillisecondNeedsAStep) {
    folder.write("fast.scn", "refreshRate = 0.0005;\n{ body(\"box.geo\"); }\n");
    const CliRun run = runCli({"simulate", "fast.scn", "--seconds", "1"}, folder.str());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("give --step"), std::string::npos) << run.err;
    EXPECT_EQ(runCli({"simulate", "fast.scn", "--seconds", "0.01", "--step", "0.001"}, folder.str())
                  .status,
              0);
}

} // namespace

namespace {

TEST_F(OneBody, MotionThatStopsBeingFiniteFails) {
    // Gravity times mass overflows the float range: the state becomes inf, then nan.
    folder.write("overflow.scn", "gravity = (0, 0, -3e38);\nmass = 10;\n{ body(\"box.geo\"); }\n");
    const CliRun run =
        runCli({"simulate", "overflow.scn", "--seconds", "0.1", "--csv", "-"}, folder.str());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("body 0 stopped being finite"), std::string::npos) << run.err;
}

} // namespace
