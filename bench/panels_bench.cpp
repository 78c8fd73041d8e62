// What the viewer's panels and ground marks add to a frame of pile1000 (1,000 cubes on a
// floor, the standard scene): the frame itself (advance by the frame interval and draw,
// off-screen on the software renderer), the plot's sample of every frame, the Inspect
// panel's refresh (a few times a second), the Plot panel's paint, and the grid and shadows.
// Compare each with the frame: the panels are meant to stay under 5 % of it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/body_report.h"
#include "app/selection_dock.h"
#include "app/plot_dock.h"
#include "app/plot_series.h"
#include "render/draw_frame.h"
#include "render/gl_context.h"
#include "render/ground_plane.h"
#include "render/scene_simulation.h"
#include "render/view.h"
#include "scene/scene_loader.h"

namespace fs = std::filesystem;

namespace {

constexpr float FrameStep = 0.033f; // s, a timer tick at the scenes' default frame interval
constexpr int Width = 640;
constexpr int Height = 480;

// pile1000, loaded once for all the measurements.
struct Pile {
    Pile() : context(Width, Height, PixelFormatRequest{}) {
        const fs::path folder = KESTREL_BENCH_SCENES_DIR;
        if (context.renderContext == nullptr || !fs::exists(folder / "pile1000.scn"))
            return;
        const fs::path previous = fs::current_path();
        fs::current_path(folder);
        Diagnostics diagnostics(stderr);
        context.makeCurrent();
        scene = loadScene("pile1000.scn", diagnostics);
        fs::current_path(previous);
        if (!scene)
            return;
        applyViewport(&context, Width, Height);
        overlays.grid = false;
        overlays.shadows = false;
        overlays.ground = findGroundPlane(*scene);
        selected = scene->bodyCount() / 2;
    }
    GlContext context;
    std::unique_ptr<SceneSimulation> scene;
    ViewOverlays overlays;
    const Vec3 eye{0.0f, -2.0f, -40.0f};
    const Mat4 turn;
    int selected = 0;
};

Pile& pile() {
    static Pile p;
    return p;
}

bool ready(benchmark::State& state) {
    if (!pile().scene) {
        state.SkipWithError("no pile1000 scene or no headless OpenGL context here");
        return false;
    }
    return true;
}

// The frame the panels are measured against: advanced by one tick and drawn, 30 frames from
// `from` seconds after the start: 1 s (the cubes landing, thousands of contacts) or 6 s (the
// pile at rest, most of it asleep: the cheapest frames, against which the panels weigh most).
void BM_Pile1000Frame(benchmark::State& state) {
    if (!ready(state))
        return;
    Pile& p = pile();
    p.scene->reset();
    for (int i = 0; i < state.range(0) * 30; ++i)
        p.scene->step(FrameStep);
    for (auto _ : state) {
        drawFrame(&p.context, p.scene.get(), p.turn, p.eye, FrameStep, p.overlays);
    }
}
BENCHMARK(BM_Pile1000Frame)
    ->Arg(1)
    ->Arg(6)
    ->ArgName("from")
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// The mean frame of the five seconds the standard scenes are compared over.
void BM_Pile1000FiveSeconds(benchmark::State& state) {
    if (!ready(state))
        return;
    Pile& p = pile();
    for (auto _ : state) {
        state.PauseTiming();
        p.scene->reset();
        state.ResumeTiming();
        for (int i = 0; i < 150; ++i)
            drawFrame(&p.context, p.scene.get(), p.turn, p.eye, FrameStep, p.overlays);
    }
    state.counters["frame_ms"] = benchmark::Counter(
        150.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Pile1000FiveSeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same frame drawn without advancing: what the grid and the shadow map cost in drawing
// alone.
void BM_Pile1000Draw(benchmark::State& state) {
    if (!ready(state))
        return;
    Pile& p = pile();
    ViewOverlays overlays = p.overlays;
    overlays.grid = state.range(0) != 0;
    overlays.shadows = state.range(0) != 0;
    for (auto _ : state) {
        drawFrame(&p.context, p.scene.get(), p.turn, p.eye, 0.0f, overlays);
    }
}
BENCHMARK(BM_Pile1000Draw)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("gridAndShadows")
    ->Unit(benchmark::kMillisecond);

// Every frame that advances: the plot's sample of all bodies.
void BM_PlotSample(benchmark::State& state) {
    if (!ready(state))
        return;
    Pile& p = pile();
    PlotCounters counters;
    PlotSeries series;
    double t = 0.0;
    for (auto _ : state) {
        t += FrameStep;
        series.add(samplePlot(*p.scene, p.selected, t, &counters));
    }
}
BENCHMARK(BM_PlotSample)->Unit(benchmark::kMicrosecond);

// A few times a second: the selected body's report into the Inspect panel.
void BM_InspectRefresh(benchmark::State& state) {
    if (!ready(state))
        return;
    Pile& p = pile();
    CInspectDock dock;
    dock.resize(320, 600);
    QImage target(320, 600, QImage::Format_ARGB32);
    for (auto _ : state) {
        dock.showBody(p.scene.get(), p.selected);
        QPainter painter(&target);
        dock.render(&painter);
    }
}
BENCHMARK(BM_InspectRefresh)->Unit(benchmark::kMicrosecond);

// A few times a second while shown: the plot of ten seconds of frames painted.
void BM_PlotPaint(benchmark::State& state) {
    if (!ready(state))
        return;
    Pile& p = pile();
    PlotSeries series;
    PlotCounters counters;
    for (int i = 0; i < 300; ++i)
        series.add(samplePlot(*p.scene, p.selected, i * FrameStep, &counters));
    CPlotDock dock(&series);
    dock.resize(480, 360);
    QImage target(480, 360, QImage::Format_ARGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        dock.widget()->render(&painter);
    }
}
BENCHMARK(BM_PlotPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The panels need an application object; no window is shown.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
