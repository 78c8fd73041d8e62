#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/sphere_mesh.h"
#include "sim/simulation.h"

namespace {

// Free bodies falling through an empty world for one simulated second at the default
// maxStep; the time per iteration is wall time per simulated second.
void BM_AdvanceOneSecond(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Simulation sim;
    const int row = static_cast<int>(std::ceil(std::sqrt(count)));
    for (int i = 0; i < count; ++i) {
        auto pieces = std::make_unique<GeometryList>();
        const Vec3 at{3.0f * (i % row), 3.0f * (i / row), 10.0f};
        pieces->append(sphereMesh(4, 1.0f, at));
        sim.addBody(std::make_unique<RigidBody>(sim.contactModel.get(), std::move(pieces), 1.0f));
    }
    for (auto _ : state) {
        sim.reset();
        sim.advance(1.0f);
        benchmark::DoNotOptimize(sim.entries.front().body->current->position);
    }
    state.counters["bodies"] = count;
    state.counters["subSteps/s"] =
        static_cast<double>(sim.stats.subSteps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AdvanceOneSecond)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
