#include "render/frame_writers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "images/pixmill.h"
#include "tests/render/export_scene.h"

namespace {

// Frames to a good and a missing folder by turns, on several encoders: each is reported once,
// in the order handed over, with its own outcome and reason.
TEST(FrameWriters, ReportEveryFrameInOrderWithItsOwnOutcome) {
    TemporaryFolder folder;
    ASSERT_NE(pixmillInit(), 0);
    pixmillSetParameter(0, "output", folder.str().c_str());
    std::vector<FrameJob> reports;
    testing::internal::CaptureStderr();
    {
        FrameWriters writers(6, 4, 3, [&](const FrameJob& job) { reports.push_back(job); });
        for (int n = 0; n < 20; ++n) {
            std::vector<std::uint8_t>& pixels = writers.nextBuffer();
            ASSERT_EQ(pixels.size(), 6u * 4u * 4u);
            // The whole buffer carries the frame number, so a buffer handed out again too early
            // would show up as a wrong first byte in the picture.
            std::fill(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(n));
            // Odd frames name a subfolder that is not created, so 3 becomes missing/f3 and fails,
            // while 4 becomes f4 and succeeds.
            const std::string name = (n % 2 ? "missing/f" : "f") + std::to_string(n);
            writers.submit(n, 0.5f * n, 5 * n, name);
        }
    }
    testing::internal::GetCapturedStderr();
    pixmillShutdown();
    ASSERT_EQ(reports.size(), 20u);
    for (int n = 0; n < 20; ++n) {
        EXPECT_EQ(reports[n].frame, n);
        EXPECT_EQ(reports[n].t, 0.5f * n);
        EXPECT_EQ(reports[n].percent, 5 * n);
        EXPECT_EQ(reports[n].written, n % 2 == 0) << n;
        EXPECT_EQ(reports[n].error.empty(), n % 2 == 0) << reports[n].error;
        if (n % 2) {
            EXPECT_NE(reports[n].error.find("missing/f" + std::to_string(n) + ".png"),
                      std::string::npos)
                << reports[n].error;
        } else {
            const ReadImage image =
                readImage((folder.path() / ("f" + std::to_string(n) + ".png")).string());
            ASSERT_TRUE(image.ok) << n;
            EXPECT_EQ(image.pixels.front(), n) << "each frame keeps its own pixels";
        }
    }
}

// One encoder of its own, as a video has: it gets every frame in the order handed over, each
// with its own pixels, and its failures are reported with their reasons.
TEST(FrameWriters, OneEncoderOfItsOwnTakesTheFramesInOrder) {
    std::vector<int> encoded; // only the encoder thread touches it until the writers are gone
    std::vector<FrameJob> reports;
    {
        FrameWriters writers(
            5, 3, 1, [&](const FrameJob& job) { reports.push_back(job); },
            [&](const FrameJob& job, std::string* error) {
                encoded.push_back(job.pixels.front());
                if (job.frame % 7 == 3) {
                    *error = "refused " + std::to_string(job.frame);
                    return false;
                }
                return true;
            });
        for (int n = 0; n < 40; ++n) {
            std::vector<std::uint8_t>& pixels = writers.nextBuffer();
            std::fill(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(n));
            writers.submit(n, 0.0f, 0, "unused");
        }
    }
    ASSERT_EQ(encoded.size(), 40u);
    ASSERT_EQ(reports.size(), 40u);
    for (int n = 0; n < 40; ++n) {
        EXPECT_EQ(encoded[n], n);
        EXPECT_EQ(reports[n].frame, n);
        EXPECT_EQ(reports[n].written, n % 7 != 3) << n;
        EXPECT_EQ(reports[n].error, n % 7 == 3 ? "refused " + std::to_string(n) : "");
    }
}

TEST(FrameWriters, LargeFramesGetFewerEncoders) {
    EXPECT_GE(FrameWriters::defaultThreads(640 * 480 * 4), 1);
    EXPECT_LE(FrameWriters::defaultThreads(640 * 480 * 4), 4);
    // This frame takes 2^28 bytes, 256 MiB, against about 1.2 MB for 640 by 480.
    EXPECT_EQ(FrameWriters::defaultThreads(std::size_t{8192} * 8192 * 4), 1);
}

} // namespace
