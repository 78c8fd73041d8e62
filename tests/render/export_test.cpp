/*
 * Runs the frame export with a simulation that paints its drawing count into the picture, then
 * compares the result, the progress reports and the files read back from disk. These tests share a
 * fixture with a small context and a fresh folder. The tests after them check the planning and
 * text functions on tables of cases, most of them without running an export. Steps of 0.25 and 0.5
 * are exact in binary, so the times in the export runs can be compared for equality.
 */
#include "render/frame_export.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "images/pixmill_image.h"
#include "render/gl_context.h"
#include "sim/rigid_body.h"
#include "sim/simulation.h"
#include "tests/render/export_scene.h"
#include "tests/render/small_export.h"

namespace {

// One body whose every drawing paints the top half of the picture with a red level that counts
// the advances so far, so each file shows which advance it came from and which way up it is.
class CountingSimulation : public Simulation {
  public:
    // Without gravity nothing acts on the single body. It is there so that drawBody gets called,
    // and its one piece makes that one call per drawing.
    CountingSimulation() {
        gravity = Vec3{};
        auto pieces = std::make_unique<GeometryList>();
        pieces->append(colouredBox({0, 0, 0}, 0.5f, {1, 1, 1}));
        addBody(std::make_unique<RigidBody>(contactModel.get(), std::move(pieces), 1.0f));
    }

    void drawBody(Geometry*, const Mat4*, const BodyState*) override {
        // Counts drawings, not steps: frames that are only stepped through leave it alone.
        ++draws;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        // With both matrices set to identity, vertices are given directly in clip coordinates. The
        // quad from y = 0 to 1 then covers the upper half at full width, whatever view the export
        // has set.
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        // Red carries the count and wraps after 255. The constant green of 200 tells painted
        // pixels from cleared ones.
        glColor3ub(static_cast<GLubyte>(draws % 256), 200, 0);
        glBegin(GL_QUADS);
        glVertex2f(-1, 0);
        glVertex2f(1, 0);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
        // A pop acts on the stack of the selected mode, so modelview is popped before switching to
        // projection. The caller gets its matrices back with modelview selected.
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }

    int draws = 0;
};

class FrameExport : public testing::Test {
  protected:
    void SetUp() override {
        context = std::make_unique<GlContext>(ContextSize, ContextSize, PixelFormatRequest());
        ASSERT_NE(context->renderContext, nullptr) << "no headless OpenGL context";
        ASSERT_TRUE(context->makeCurrent());
        // An empty path means the temporary folder could not be made, and the file counts below
        // would mean nothing.
        ASSERT_FALSE(folder.path().empty());
    }

    FrameExportSettings small(float tstart, float tend, float dTime) const {
        return smallExport(64, 48, tstart, tend, dTime, folder.str());
    }

    // Counts whatever lies directly in the folder, so a stray extra file fails a test as surely as
    // a missing frame.
    int filesInFolder() const {
        int n = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(folder.path())) {
            ++n;
        }
        return n;
    }

    static constexpr int ContextSize = 32; // smaller than the frames: they must not depend on it
    std::unique_ptr<GlContext> context;
    TemporaryFolder folder;
    // Members are destroyed in reverse order, so the simulation and its geometry go before the
    // context declared above it.
    CountingSimulation simulation;
    std::vector<FrameExportProgress> reports;
    FrameExportCallback record = [this](const FrameExportProgress& p) { reports.push_back(p); };
};

TEST_F(FrameExport, WarmsUpThenWritesFramesNumberedFromZero) {
    // The warm-up to 0.5 takes two steps of 0.25, and the remaining 1.0 gives four frames.
    const FrameExportResult result = runFrameExport(simulation, small(0.5f, 1.5f, 0.25f), record);
    ASSERT_TRUE(result.ran) << result.message;
    EXPECT_EQ(result.written, 4);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(result.t, 1.5f);
    EXPECT_EQ(simulation.draws, 2 + 4) << "two warm-up advances, then one per frame";
    EXPECT_EQ(filesInFolder(), 4);

    const float times[] = {0.75f, 1.0f, 1.25f, 1.5f};
    // Percent is measured from tstart and not from 0: the first frame, at 0.75, has covered 0.25
    // of 1.0.
    const int percents[] = {25, 50, 75, 100};
    ASSERT_EQ(reports.size(), 4u);
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(reports[n].frame, n);
        EXPECT_EQ(reports[n].t, times[n]);
        EXPECT_EQ(reports[n].percent, percents[n]);
        EXPECT_TRUE(reports[n].written);

        const ReadImage image =
            readImage((folder.path() / ("shot" + std::to_string(n) + ".png")).string());
        ASSERT_TRUE(image.ok) << "frame " << n;
        EXPECT_EQ(image.width, 64);
        EXPECT_EQ(image.height, 48);
        EXPECT_EQ(image.samples, 4);
        // Frame n is the picture after warm-up + n + 1 advances, top row first.
        EXPECT_EQ(image.at(5, 0)[0], 2 + n + 1) << "frame " << n;
        EXPECT_EQ(image.at(63, 0)[1], 200) << "the whole export width is drawn";
        EXPECT_EQ(image.at(5, 47)[0], 0) << "bottom half is the cleared black";
        EXPECT_EQ(image.at(63, 47)[1], 0);
    }
}

TEST_F(FrameExport, ProgressIsTheShareOfTheIntervalCovered) {
    // A negative tstart has no warm-up, so the first frame is already well into the interval.
    runFrameExport(simulation, small(-1.0f, 1.0f, 0.5f), record);
    // Time starts at 0 even though tstart is -1. The frames are at 0.5 and 1.0, and the first has
    // covered 1.5 of 2.0, hence 75.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].percent, 75);
    EXPECT_EQ(reports[1].percent, 100);
    EXPECT_EQ(simulation.draws, 2);
}

TEST_F(FrameExport, LeavesTheFramebufferAndViewportAsItFoundThem) {
    GLint binding = -1;
    GLint viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    // These values match neither the context's 32 x 32 nor the frame's 64 x 48, so a viewport
    // merely reset to one of those sizes would be noticed.
    glViewport(1, 2, 20, 10);
    runFrameExport(simulation, small(0.0f, 0.5f, 0.25f), record);
    // A different start value from binding's -1, so two failed queries cannot pass as equal.
    GLint after = -2;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(after, binding);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[1], 2);
    EXPECT_EQ(viewport[2], 20);
    EXPECT_EQ(viewport[3], 10);
}

TEST_F(FrameExport, AnEndNotBeyondTheStartWritesNothing) {
    // An empty interval counts as a run that had nothing to do: ran is true, unlike for refused
    // settings.
    const FrameExportResult result = runFrameExport(simulation, small(0.0f, 0.0f, 0.25f), record);
    EXPECT_TRUE(result.ran);
    EXPECT_EQ(result.written, 0);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(simulation.draws, 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(filesInFolder(), 0);
    EXPECT_EQ(frameExportSummary(result), "t=0.000000: 0 frames written, 0 failed");
}

TEST_F(FrameExport, FramesThatCannotBeWrittenAreCountedAsFailed) {
    const std::filesystem::path blocker = folder.path() / "not-a-folder";
    // A plain file sits where a parent folder is needed, so no folder can be created below it and
    // every frame fails with the same system error.
    std::ofstream(blocker) << "x";
    FrameExportSettings s = small(0.0f, 1.0f, 0.25f);
    s.where = (blocker / "frames").string();
    const FrameExportResult result = runFrameExport(simulation, s, record);
    EXPECT_TRUE(result.ran);
    EXPECT_EQ(result.written, 0);
    // A failed write does not end the run. All four frames are still simulated and reported, and
    // the time reaches 1.0.
    EXPECT_EQ(result.failed, 4);
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_FALSE(reports[3].written);
    EXPECT_EQ(reports[3].frame, 3) << "failed frames use up their numbers";
    const std::string reason =
        (blocker / "frames" / "shot0.png").string() + ": cannot create the file: Not a directory";
    EXPECT_EQ(result.firstError, reason);
    EXPECT_EQ(frameExportSummary(result),
              "t=1.000000: 0 frames written, 4 failed; the first error: " + reason);
}

TEST_F(FrameExport, SettingsThatCannotWorkRunNothing) {
    // With a dTime of 0 the time would never advance. The message has to name the setting, and the
    // summary is then that message alone.
    const FrameExportResult result = runFrameExport(simulation, small(0.0f, 1.0f, 0.0f), record);
    EXPECT_FALSE(result.ran);
    EXPECT_NE(result.message.find("dTime"), std::string::npos) << result.message;
    EXPECT_EQ(frameExportSummary(result), result.message);
    EXPECT_EQ(simulation.draws, 0);
    EXPECT_EQ(filesInFolder(), 0);
}

TEST_F(FrameExport, ARangeDrawsOnlyItsFramesAndAdvancesThroughTheOthers) {
    FrameExportSettings s = small(0.0f, 1.5f, 0.25f); // frames 0 to 5
    // Both ends of the range count. Frame 2 is the state after three steps, at 0.75. Frames 4 and
    // 5 are not even stepped, so the time ends at 1.0 and not 1.5.
    s.firstFrame = 2;
    s.lastFrame = 3;
    const FrameExportResult result = runFrameExport(simulation, s, record);
    EXPECT_TRUE(result.succeeded()) << frameExportSummary(result);
    EXPECT_EQ(result.written, 2);
    EXPECT_EQ(result.t, 1.0f) << "four advances: two skipped frames and two drawn ones";
    EXPECT_EQ(simulation.draws, 2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].frame, 2);
    EXPECT_EQ(reports[0].t, 0.75f);
    EXPECT_EQ(reports[1].frame, 3);
    EXPECT_EQ(filesInFolder(), 2);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "shot2.png"));
}

TEST_F(FrameExport, AStopRequestEndsItAfterTheCurrentFrame) {
    // The interval would give 40 frames. The condition becomes true with the third drawing, and
    // that frame is still finished.
    const FrameExportResult result = runFrameExport(simulation, small(0.0f, 10.0f, 0.25f), record,
                                                    [this] { return simulation.draws >= 3; });
    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.succeeded());
    // Every frame drawn before the request is written and reported.
    EXPECT_EQ(simulation.draws, 3);
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(filesInFolder(), 3);
    EXPECT_NE(frameExportSummary(result).find("failed; stopped"), std::string::npos)
        << frameExportSummary(result);
}

TEST(FrameExportPlan, SizesAreRefusedBeforeDrawingWhereTheImageLibraryWouldRefuseThem) {
    struct Case {
        int width, height;
        bool refused;
    };
    // 8192 x 8192 and 16384 x 4096 both hold 67108864 pixels and pass, while one more row of 8192
    // is refused. 16385 x 1 has few pixels but too long a side.
    const Case cases[] = {
        {8192, 8192, false},  {8192, 8193, true}, {11000, 11000, true},
        {16384, 4096, false}, {16385, 1, true},
    };
    for (const Case& c : cases) {
        FrameExportSettings s;
        s.width = c.width;
        s.height = c.height;
        const std::string message = checkFrameExport(s);
        // An empty message means that the settings are accepted.
        EXPECT_EQ(!message.empty(), c.refused) << c.width << "x" << c.height << ": " << message;
        // The image layer's own check of the same frame agrees.
        if (c.width <= MaxExportSide && c.height <= MaxExportSide) {
            PixelImage image;
            std::string reason;
            EXPECT_EQ(!shapeImage(image, c.width, c.height, 4, kSampleUnsigned8, reason), c.refused)
                << c.width << "x" << c.height;
        }
    }
}

TEST(FrameExportPlan, CountsStepsWithTheExportsOwnArithmetic) {
    struct Case {
        float tstart, tend;
        long long warmUp, frames;
    };
    // Steps are counted by adding dTime in float, so the counts are not plain quotients. Warm-up
    // and frames share one clock: 31 + 270 makes the same 301 steps as a start at 0. An end before
    // the start still has its warm-up but no frames.
    const Case cases[] = {
        {0.0f, 10.0f, 0, 301}, // the defaults: animation0 to animation300
        {1.0f, 10.0f, 31, 270}, {-1.0f, 10.0f, 0, 301},
        {0.0f, 0.0f, 0, 0},     {5.0f, 2.0f, 151, 0}, // 150 steps fall just short of 5 in float
    };
    for (const Case& c : cases) {
        FrameExportSettings s;
        s.tstart = c.tstart;
        s.tend = c.tend;
        FrameExportPlan plan;
        ASSERT_EQ(checkFrameExport(s, &plan), "") << c.tstart << " " << c.tend;
        EXPECT_EQ(plan.warmUpSteps, c.warmUp) << c.tstart << " " << c.tend;
        EXPECT_EQ(plan.frames, c.frames) << c.tstart << " " << c.tend;
    }
}

// A huge dTime over a small maxStep is a few frames of endless sub-steps: refused before
// anything is advanced, as bad widths and steps are.
TEST(FrameExportPlan, RefusesMoreSubStepsThanCanBeMeant) {
    struct Case {
        long long warmUp, frames;
        float dTime, maxStep;
        int bodies;
        bool refused;
    };
    // The number of sub-steps is about steps * dTime / maxStep. The first case needs roughly 1000,
    // while 10 steps of 1e6 cut at 0.01 need a thousand million. The case with 0 bodies needs
    // about 100 million and is refused too, so an empty scene does not make the cost zero.
    const Case cases[] = {
        {0, 301, 0.0333333f, 0.01f, 1, false},
        {31, 270, 0.0333333f, 0.005f, 1, false},
        {0, 10, 1e6f, 0.01f, 1, true},
        {0, 301, 0.0333333f, 1e-7f, 0, true},
        {0, 10, 1e6f, 0.0f, 1, false}, // no sub-steps to cut: one per advance
        // The same sub-steps for more bodies cost more: 30 million sub-steps pass for one
        // body and are refused for four.
        {0, 301, 0.0333333f, 3.3e-7f, 1, false},
        {0, 301, 0.0333333f, 3.3e-7f, 4, true},
    };
    for (const Case& c : cases) {
        const std::string message =
            checkExportSubSteps(FrameExportPlan{c.warmUp, c.frames}, c.dTime, c.maxStep, c.bodies);
        EXPECT_EQ(!message.empty(), c.refused) << c.dTime << " " << c.maxStep << ": " << message;
    }
    // This simulation has no bodies and the test makes no context, as the refusal comes before
    // drawing. The sub-step count of 0 shows that nothing was advanced.
    Simulation simulation;
    simulation.maxStep = 1e-7f;
    const FrameExportResult result = runFrameExport(simulation, FrameExportSettings{});
    EXPECT_FALSE(result.ran);
    EXPECT_NE(result.message.find("maxTimeStep"), std::string::npos) << result.message;
    EXPECT_EQ(simulation.stats.subSteps, 0);
}

TEST(FrameExportText, TheSummarySaysWhyARunFailed) {
    struct Case {
        bool stopped;
        const char* firstError;
        const char* nonFinite;
        const char* expected;
    } cases[] = {
        {false, "", "", "t=2.000000: 3 frames written, 1 failed"},
        {true, "", "", "t=2.000000: 3 frames written, 1 failed; stopped"},
        {false, "/x/a0.png: cannot create the file: no such folder", "",
         "t=2.000000: 3 frames written, 1 failed; the first error: /x/a0.png: cannot create the "
         "file: no such folder"},
        {false, "", "0, 4",
         "t=2.000000: 3 frames written, 1 failed; the state of body 0, 4 stopped being finite; "
         "the motion is not usable"},
    };
    // One failed frame is set in every case, so succeeded() is false even where the summary gives
    // no further reason.
    for (const Case& c : cases) {
        FrameExportResult result;
        result.ran = true;
        result.written = 3;
        result.failed = 1;
        result.t = 2.0f;
        result.stopped = c.stopped;
        result.firstError = c.firstError;
        result.nonFiniteBodies = c.nonFinite;
        EXPECT_EQ(frameExportSummary(result), c.expected);
        EXPECT_FALSE(result.succeeded());
    }
}

TEST(FrameExportText, TimeAsPercentFWithAPoint) {
    // Six decimals, rounded: the seventh digit of 0.0333333 is dropped. Trailing zeros stay, as in
    // -1.500000.
    EXPECT_EQ(frameExportTimeText(0.0333333f), "t=0.033333");
    EXPECT_EQ(frameExportTimeText(10.033295f), "t=10.033295");
    EXPECT_EQ(frameExportTimeText(-1.5f), "t=-1.500000");
}

} // namespace
