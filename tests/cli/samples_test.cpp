#include <gtest/gtest.h>


#include "tests/cli/cli_runner.h"
#include "tests/cli/scene_folder.h"

namespace {

// Lit faces on a black background: drawn once per pixel, a pixel beside the background is all
// face, as bright as the face next to it; multisampled, such edge pixels are partly covered and
// come out darker than their inner neighbour.
TEST(ExportSamples, MoreSamplesBlendTheEdgesAndOneKeepsThePixelsAsDrawn) {
    TemporaryFolder out;
    const auto exportWith = [&](const char* prefix, std::vector<std::string> samples) {
        std::vector<std::string> args = {"export",   "data/scenes/stack.scn",
                                         "--tend",   "0.03",
                                         "--width",  "96",
                                         "--height", "72",
                                         "--prefix", prefix,
                                         "--where",  out.str()};
        args.insert(args.end(), samples.begin(), samples.end());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return readImage((out.path() / (std::string(prefix) + "0.png")).string());
    };
    const ReadImage single = exportWith("one", {"--samples", "1"});
    const ReadImage four = exportWith("four", {"--samples", "4"});
    const ReadImage byDefault = exportWith("default", {});
    ASSERT_TRUE(single.ok && four.ok && byDefault.ok);
    const auto blendedEdges = [](const ReadImage& image) {
        const auto level = [&](int x, int y) {
            const unsigned char* p = image.at(x, y);
            return p[0] + p[1] + p[2];
        };
        int blended = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 1; x + 1 < image.width; ++x) {
                for (const int outward : {-1, 1}) {
                    const int edge = level(x, y), inner = level(x - outward, y);
                    if (level(x + outward, y) == 0 && edge > 0 && 4 * edge < 3 * inner) {
                        ++blended;
                    }
                }
            }
        }
        return blended;
    };
    EXPECT_GT(blendedEdges(four), 2 * blendedEdges(single) + 4);
    EXPECT_EQ(four.pixels, byDefault.pixels) << "four samples by default on this renderer";
    // Inside a face little changes: the centre shows the top of the stack either way, within
    // the few levels between its two triangles, which the point light lights apart.
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(single.at(48, 36)[c], four.at(48, 36)[c], 4);
    }
}

TEST(ExportSamples, ZeroOrMoreThanTheRendererTakesIsAUsageError) {
    struct Case {
        const char* samples;
        const char* expected;
    };
    const Case cases[] = {
        {"0", "--samples: must be at least 1"},
        {"-2", "--samples: must be at least 1"},
        {"four", "--samples"},
        {"1000", "--samples: at most "},
    };
    for (const Case& c : cases) {
        TemporaryFolder out;
        const CliRun run = runCli({"export", "data/scenes/stack.scn", "--tend", "0.03", "--where",
                                   out.str(), "--samples", c.samples});
        EXPECT_EQ(run.status, 2) << c.samples;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    }
}

} // namespace
