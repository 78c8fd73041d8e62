// Loading big scenes through the scene loader, without an OpenGL context (so without display
// lists, as the headless commands load): seconds per body for scenes of many small bodies, and
// seconds and peak bytes per triangle for one body of many triangles. Each load runs in a
// child process of its own, so that its peak resident size is its own; the size of a child
// that loads nothing is taken off.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "collision/collision_scene.h"
#include "scene/scene_loader.h"
#include "sim/swift_contact_model.h"

namespace fs = std::filesystem;

namespace {

fs::path scratch() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("kestrel_loading_bench_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// A sphere of radius 1: a cube whose faces are cut into cells x cells squares of two
// triangles, pushed out onto the sphere; 12 cells^2 triangles, corners shared.
void writeSphere(const fs::path& path, int cells) {
    std::map<std::array<int, 3>, int> ids;
    std::vector<std::array<int, 3>> corners, triangles;
    auto id = [&](std::array<int, 3> p) {
        auto [it, added] = ids.try_emplace(p, static_cast<int>(corners.size()));
        if (added)
            corners.push_back(p);
        return it->second;
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = -1; side <= 1; side += 2) {
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            if (side < 0)
                std::swap(u, v); // counter-clockwise seen from outside
            for (int i = 0; i < cells; ++i) {
                for (int j = 0; j < cells; ++j) {
                    int q[4];
                    const int du[4] = {0, 1, 1, 0}, dv[4] = {0, 0, 1, 1};
                    for (int k = 0; k < 4; ++k) {
                        std::array<int, 3> p;
                        p[axis] = side * cells;
                        p[u] = -cells + 2 * (i + du[k]);
                        p[v] = -cells + 2 * (j + dv[k]);
                        q[k] = id(p);
                    }
                    triangles.push_back({q[0], q[1], q[2]});
                    triangles.push_back({q[0], q[2], q[3]});
                }
            }
        }
    }
    std::ofstream out(path);
    out << corners.size() << " vertices\n";
    for (const auto& c : corners) {
        const double n = std::sqrt(double(c[0]) * c[0] + double(c[1]) * c[1] + double(c[2]) * c[2]);
        out << '(' << c[0] / n << ' ' << c[1] / n << ' ' << c[2] / n << ")\n";
    }
    out << triangles.size() << " triangles\n";
    for (const auto& t : triangles)
        out << '(' << t[0] << ' ' << t[1] << ' ' << t[2] << " 0)\n";
    out << "1 materials\ncolor 0 (0.8 0.45 0.2)\n";
}

void writeCube(const fs::path& path) {
    std::ofstream out(path);
    out << "8 vertices\n";
    for (int i = 0; i < 8; ++i)
        out << '(' << ((i & 1) ? 0.5 : -0.5) << ' ' << ((i & 2) ? 0.5 : -0.5) << ' '
            << ((i & 4) ? 0.5 : -0.5) << ")\n";
    out << "12 triangles\n(0 2 3 0)\n(0 3 1 0)\n(4 5 7 0)\n(4 7 6 0)\n(0 1 5 0)\n(0 5 4 0)\n"
           "(2 6 7 0)\n(2 7 3 0)\n(0 4 6 0)\n(0 6 2 0)\n(1 3 7 0)\n(1 7 5 0)\n"
           "1 materials\ncolor 0 (0.8 0.45 0.2)\n";
}

// `count` unit cubes 2 m apart in a square grid, one geometry file for all.
fs::path cubeGrid(int count) {
    const fs::path scene = scratch() / ("grid" + std::to_string(count) + ".scn");
    writeCube(scratch() / "cube.geo");
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    std::ofstream out(scene);
    // Two statements a body: the scene parser's stack holds about 10000.
    out << "mass = 1;\ntranslate(0, 0, 1);\n";
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i % side == 0)
            out << "translate(" << -2 * side << ", 2, 0);\n";
        out << "translate(2, 0, 0); body(\"" << (scratch() / "cube.geo").string() << "\");\n";
    }
    return scene;
}

// One body of about `triangles` triangles in spheres of 8748 (the geometry parser's stack
// holds about 10000 a file), 3 m apart, joined by attach.
constexpr int kCells = 27;
fs::path oneBigBody(long triangles, long* actual) {
    const fs::path geo = scratch() / "sphere.geo";
    writeSphere(geo, kCells);
    const long perPiece = 12L * kCells * kCells;
    const long pieces = std::max(1L, (triangles + perPiece / 2) / perPiece);
    *actual = pieces * perPiece;
    const fs::path scene = scratch() / ("big" + std::to_string(triangles) + ".scn");
    std::ofstream out(scene);
    for (long k = 0; k < pieces; ++k)
        out << "{ translate(" << 3 * (k % 12) << ", " << 3 * (k / 12) << ", 0); "
            << (k + 1 < pieces ? "attach" : "body") << "(\"" << geo.string() << "\"); }\n";
    return scene;
}

struct ChildRun {
    bool ok = false;
    double seconds = 0.0;
    long maxResidentKiB = 0;
    double sharedModels = 0; // bodies whose kit tree is an earlier body's
};

// Loads `scene` in a child process (nothing when empty); its load time and peak resident size.
ChildRun loadInChild(const fs::path& scene) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        double seconds = 0.0, shared = 0.0;
        bool loaded = true;
        if (!scene.empty()) {
            Diagnostics diagnostics(nullptr);
            const auto started = std::chrono::steady_clock::now();
            auto sim = loadScene(scene.string(), diagnostics);
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            loaded = sim != nullptr;
            if (sim)
                shared = static_cast<double>(
                    static_cast<SwiftContactModel&>(*sim->contactModel).kit().stats().sharedModels);
        }
        const double message[3] = {seconds, loaded ? 1.0 : 0.0, shared};
        (void)!write(pipeFds[1], message, sizeof message);
        _exit(0); // the scene goes with the process
    }
    close(pipeFds[1]);
    double message[3] = {0, 0, 0};
    const bool got = read(pipeFds[0], message, sizeof message) == sizeof message;
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !got)
        return {};
    return {message[1] != 0.0 && WIFEXITED(status), message[0], usage.ru_maxrss, message[2]};
}

void report(benchmark::State& state, const fs::path& scene, double units, const char* unit) {
    const ChildRun empty = loadInChild({});
    // What any load costs beside its bodies, shown apart so that a small scene's figures per
    // unit can be read. It is almost all pages of code and read-only data the child touches
    // for the first time (a forked child maps its parent's files afresh): about 1 MiB of FCL,
    // 0.6 MiB of our own loaders and kit, 0.8 MiB of the C and C++ libraries, 0.3 MiB of TBB
    // and 0.5 MiB of libraries the first calls are bound through. Of the 3.5 to 4.5 MiB a
    // single cube costs, some 0.14 MiB is memory of its own (heap, stacks).
    const ChildRun oneCube = loadInChild(cubeGrid(1));
    long peak = 0;
    double seconds = 0.0, shared = 0.0;
    for (auto _ : state) {
        const ChildRun run = loadInChild(scene);
        if (!run.ok) {
            state.SkipWithError("the scene did not load");
            return;
        }
        state.SetIterationTime(run.seconds);
        seconds += run.seconds;
        shared = run.sharedModels;
        peak = std::max(peak, run.maxResidentKiB);
    }
    const double bytes = 1024.0 * static_cast<double>(peak - empty.maxResidentKiB);
    state.counters[std::string("us_per_") + unit] =
        1e6 * seconds / static_cast<double>(state.iterations()) / units;
    state.counters[std::string("peak_bytes_per_") + unit] = bytes / units;
    state.counters["peak_MiB"] = bytes / (1024.0 * 1024.0);
    const double fixedBytes =
        1024.0 * static_cast<double>(oneCube.maxResidentKiB - empty.maxResidentKiB);
    state.counters["fixed_MiB"] = fixedBytes / (1024.0 * 1024.0);
    state.counters["fixed_ms"] = 1e3 * oneCube.seconds;
    state.counters[std::string("peak_bytes_per_") + unit + "_beyond_fixed"] =
        (bytes - fixedBytes) / units;
    state.counters["shared_trees"] = shared;
}

void BM_LoadCubes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    report(state, cubeGrid(count), count, "body");
}
BENCHMARK(BM_LoadCubes)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4900)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LoadTriangles(benchmark::State& state) {
    long triangles = 0;
    const fs::path scene = oneBigBody(state.range(0), &triangles);
    state.counters["triangles"] = static_cast<double>(triangles);
    report(state, scene, static_cast<double>(triangles), "triangle");
}
BENCHMARK(BM_LoadTriangles)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
