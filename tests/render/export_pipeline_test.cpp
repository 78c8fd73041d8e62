// The export simulates ahead of the drawing on a thread of its own: every frame must still be
// drawn from the states of its own step, on the thread that owns the context, and failures
// must come out as they did when both ran in turn.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "render/frame_export.h"
#include "render/gl_context.h"
#include "sim/rigid_body.h"
#include "sim/simulation.h"
#include "tests/render/export_scene.h"
#include "tests/render/small_export.h"

namespace {

// One falling box that records every drawing: where the body was and on which thread. With
// throwAtStep set, applying the forces of that step throws, as running out of memory would.
class FallingBox : public Simulation {
  public:
    explicit FallingBox(float maxStepLength = 0.01f) {
        maxStep = maxStepLength;
        auto pieces = std::make_unique<GeometryList>();
        pieces->append(colouredBox({0, 0, 0}, 0.5f, {1, 1, 1}));
        addBody(std::make_unique<RigidBody>(contactModel.get(), std::move(pieces), 1.0f));
    }

    void applyForces(RigidBody* body) override {
        Simulation::applyForces(body);
        if (throwAtSubStep > 0 && stats.subSteps == throwAtSubStep) {
            throw std::runtime_error("no memory left");
        }
    }

    void drawBody(Geometry*, const Mat4*, const BodyState* state) override {
        drawn.push_back(state->position);
        threads.push_back(std::this_thread::get_id());
    }

    const BodyState& state() const { return *entries.front().body->current; }

    long long throwAtSubStep = 0;
    std::vector<Vec3> drawn;
    std::vector<std::thread::id> threads;
};

class ExportPipeline : public testing::Test {
  protected:
    void SetUp() override {
        context = std::make_unique<GlContext>(16, 16, PixelFormatRequest());
        ASSERT_NE(context->renderContext, nullptr) << "no headless OpenGL context";
        ASSERT_TRUE(context->makeCurrent());
    }

    FrameExportSettings small(float tstart, float tend, float dTime) const {
        return smallExport(16, 12, tstart, tend, dTime, folder.str());
    }

    std::unique_ptr<GlContext> context;
    TemporaryFolder folder;
    std::vector<FrameExportProgress> reports;
    FrameExportCallback record = [this](const FrameExportProgress& p) { reports.push_back(p); };
};

TEST_F(ExportPipeline, EachDrawingShowsTheStateOfItsOwnStepOnTheCallersThread) {
    struct Case {
        const char* what;
        float tstart, tend;
        long long firstFrame, lastFrame;
        std::vector<int> drawnSteps; // 1 is the state after the first step
    };
    const Case cases[] = {
        {"every frame", 0.0f, 1.0f, 0, -1, {1, 2, 3, 4}},
        {"warm-up steps are drawn too", 0.5f, 1.5f, 0, -1, {1, 2, 3, 4, 5, 6}},
        {"frames before the range are only stepped", 0.0f, 1.5f, 2, 3, {3, 4}},
        {"a range past a warm-up", 0.5f, 1.5f, 1, 2, {1, 2, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FallingBox exported;
        FallingBox reference; // stepped in turn, as a loop without a thread would
        std::vector<Vec3> after{reference.state().position};
        for (int step = 1; step <= c.drawnSteps.back(); ++step) {
            reference.step(0.25f);
            after.push_back(reference.state().position);
        }
        FrameExportSettings s = small(c.tstart, c.tend, 0.25f);
        s.firstFrame = c.firstFrame;
        s.lastFrame = c.lastFrame;
        const FrameExportResult result = runFrameExport(exported, s);
        ASSERT_TRUE(result.succeeded()) << frameExportSummary(result);

        ASSERT_EQ(exported.drawn.size(), c.drawnSteps.size());
        for (std::size_t i = 0; i < c.drawnSteps.size(); ++i) {
            const Vec3& want = after[static_cast<std::size_t>(c.drawnSteps[i])];
            EXPECT_EQ(exported.drawn[i].z, want.z) << "drawing " << i;
            EXPECT_EQ(exported.threads[i], std::this_thread::get_id()) << "drawing " << i;
        }
        // Nothing ran past the export: the state left behind is that of the last step.
        EXPECT_EQ(exported.state().position.z, after.back().z);
    }
}

TEST_F(ExportPipeline, AFrameThatFailsInTheMiddleIsReportedAsThatFrameInOrder) {
    // A folder where frame 2's file would go: that file cannot be written, the rest can.
    std::filesystem::create_directory(folder.path() / "shot2.png");
    FallingBox box;
    const FrameExportResult result = runFrameExport(box, small(0.0f, 1.0f, 0.25f), record);
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(result.failed, 1);
    EXPECT_NE(result.firstError.find("shot2.png"), std::string::npos) << result.firstError;
    ASSERT_EQ(reports.size(), 4u);
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(reports[n].frame, n);
        EXPECT_EQ(reports[n].written, n != 2) << "frame " << n;
    }
    EXPECT_FALSE(result.succeeded());
}

TEST_F(ExportPipeline, MotionThatStopsBeingFiniteEndsWithTheSameSummary) {
    FallingBox box;
    box.gravity = Vec3{0.0f, 0.0f, -3e38f}; // m/s^2: the speed overflows within the second second
    const FrameExportResult result = runFrameExport(box, small(0.0f, 2.0f, 0.25f), record);
    EXPECT_EQ(result.nonFiniteBodies, "0");
    EXPECT_EQ(frameExportSummary(result),
              "t=2.000000: 8 frames written, 0 failed; the state of body 0 stopped being "
              "finite; the motion is not usable");
    EXPECT_FALSE(result.succeeded());
}

TEST_F(ExportPipeline, AfterAStopTheTimeIsThatOfTheStateLeftBehind) {
    // One sub-step per frame, so the sub-steps count the frames simulated.
    FallingBox box(1.0f);
    const FrameExportResult result = runFrameExport(box, small(0.0f, 100.0f, 0.25f), record,
                                                    [&] { return box.drawn.size() >= 3; });
    ASSERT_TRUE(result.stopped);
    EXPECT_EQ(result.written, 3);
    EXPECT_EQ(reports.size(), 3u);
    ASSERT_GE(box.stats.subSteps, 3);
    float t = 0.0f;
    for (long long i = 0; i < box.stats.subSteps; ++i) {
        t = t + 0.25f;
    }
    // The window adds this time to its clock: it must match where the bodies are.
    EXPECT_EQ(result.t, t);
}

TEST_F(ExportPipeline, AThrowingStepReachesTheCaller) {
    FallingBox box;
    box.throwAtSubStep = 60; // within the third frame of 25 sub-steps each
    EXPECT_THROW(runFrameExport(box, small(0.0f, 1.0f, 0.25f), record), std::runtime_error);
    EXPECT_LE(reports.size(), 2u) << "no frame after the failed step";
    EXPECT_EQ(box.drawn.size(), reports.size()) << "every drawn frame is reported";
}

} // namespace
