// The export of the bundled demo scene at 640 x 480, as `kestrel-cli export` runs it, beside
// the limit set by reading a frame back and encoding it on one thread: encoding on worker
// threads lets the whole export beat that limit once simulating and drawing are the slower
// part. Simulating runs ahead of the drawing, so the export goes at the pace of the slower of
// the two: the same export with the bodies at rest, and drawing plus reading back alone, show
// the drawing side's pace. All count wall-clock time, since files are written.

#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/scratch_folder.h"
#include "images/pixmill.h"
#include "render/draw_frame.h"
#include "render/frame_export.h"
#include "render/frame_export_rasterizer.h"
#include "render/frame_writers.h"
#include "render/gl_context.h"
#include "render/offscreen_frame.h"
#include "render/scene_simulation.h"
#include "render/view.h"
#include "scene/scene_loader.h"
#include "syntax/diagnostics.h"

namespace fs = std::filesystem;

namespace {

// The demo scene in a small headless context, with the window's initial view and lights.
struct DemoScene {
    std::unique_ptr<GlContext> context;
    std::unique_ptr<SceneSimulation> scene;
    Mat4 rotation;
    Vec3 translation = InitialViewTranslation;

    DemoScene() {
        rasterizeOnTheDrawingThread(); // as kestrel-cli export does
        context = std::make_unique<GlContext>(16, 16, PixelFormatRequest());
        if (context->renderContext == nullptr || !context->makeCurrent())
            return;
        setUpView(context.get(), rotation, translation);
        Diagnostics diagnostics(stderr);
        scene = loadScene(KESTREL_DATA_DIR "/scenes/demo.scn", diagnostics);
        if (scene)
            drawFrame(context.get(), scene.get(), rotation, translation, 0.0f);
        context->makeCurrent();
    }
    ~DemoScene() {
        if (context)
            context->makeCurrent();
        scene.reset();
    }
};

void reportFrames(benchmark::State& state, double framesPerIteration) {
    state.counters["frames/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * framesPerIteration, benchmark::Counter::kIsRate);
}

// The whole default export: 301 frames, simulated, drawn, read back, encoded and written.
// With `still`, nothing pulls the bodies, so they stay where the scene puts them and simulating
// costs next to nothing: the pace of drawing, reading back and encoding alone. With `video`,
// the frames go into one MP4 file instead of PNG files.
void exportDemo(benchmark::State& state, bool still, bool video = false) {
    DemoScene demo;
    Scratch scratch;
    if (!demo.scene || scratch.path.empty()) {
        state.SkipWithError("no headless context, demo scene or scratch folder");
        return;
    }
    if (still)
        demo.scene->gravity = Vec3{};
    FrameExportSettings settings;
    settings.where = scratch.path.string();
    if (video)
        settings.video = (scratch.path / "demo.mp4").string();
    int frames = 0;
    for (auto _ : state) {
        demo.scene->reset();
        const FrameExportResult result = runFrameExport(*demo.scene, settings);
        if (!result.succeeded()) {
            state.SkipWithError(frameExportSummary(result).c_str());
            return;
        }
        frames = result.written;
    }
    reportFrames(state, frames);
}
void BM_ExportDemo(benchmark::State& state) {
    exportDemo(state, false);
}
BENCHMARK(BM_ExportDemo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_ExportDemoAtRest(benchmark::State& state) {
    exportDemo(state, true);
}
BENCHMARK(BM_ExportDemoAtRest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_ExportDemoVideo(benchmark::State& state) {
    exportDemo(state, false, true);
}
BENCHMARK(BM_ExportDemoVideo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_ExportDemoAtRestVideo(benchmark::State& state) {
    exportDemo(state, true, true);
}
BENCHMARK(BM_ExportDemoAtRestVideo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Drawing a demo frame into the export's buffer and reading it back in file order, on the
// thread that owns the context: the drawing side's share of each frame.
void BM_DrawAndReadBack(benchmark::State& state) {
    DemoScene demo;
    if (!demo.scene) {
        state.SkipWithError("no headless context or demo scene");
        return;
    }
    const int width = 640;
    const int height = 480;
    OffscreenFrame frame(width, height);
    demo.scene->step(0.5f); // bodies in mid-fall, as an export sees them
    std::vector<std::uint8_t> readBack(static_cast<std::size_t>(width) * height * 4);
    std::vector<std::uint8_t> pixels(readBack.size());
    for (auto _ : state) {
        frame.bind();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        demo.scene->advance(0.0f); // draws without moving anything
        frame.read(&readBack, &pixels);
    }
    reportFrames(state, 1.0);
}
BENCHMARK(BM_DrawAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// One thread reading back a drawn demo frame and encoding it: the export's pace when
// encoding waits for nothing else, as it did before it moved to worker threads.
void BM_ReadBackAndEncode(benchmark::State& state) {
    DemoScene demo;
    Scratch scratch;
    if (!demo.scene || scratch.path.empty()) {
        state.SkipWithError("no headless context, demo scene or scratch folder");
        return;
    }
    const int width = 640;
    const int height = 480;
    OffscreenFrame frame(width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    demo.scene->advance(0.5f); // bodies in mid-fall, as an export sees them
    glFinish();

    pixmillInit();
    const std::string output = scratch.path.string();
    pixmillSetParameter(0, "output", output.c_str());
    std::vector<std::uint8_t> readBack(static_cast<std::size_t>(width) * height * 4);
    std::vector<std::uint8_t> pixels(readBack.size());
    std::string error;
    int number = 0;
    for (auto _ : state) {
        frame.read(&readBack, &pixels);
        if (!writeFrameImage("animation" + std::to_string(number++ % 100), width, height, pixels,
                             &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    pixmillShutdown();
    reportFrames(state, 1.0);
}
BENCHMARK(BM_ReadBackAndEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
