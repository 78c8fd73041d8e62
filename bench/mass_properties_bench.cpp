/*
 * Times massProperties on one sphere mesh that is built before the loop, so only the computation
 * is measured, and keeps both results alive so that it cannot be optimised away.
 */
#include <benchmark/benchmark.h>

#include "bench/sphere_mesh.h"
#include "sim/mass_properties.h"

namespace {

// One body of about 100,000 triangles; reported as triangles per second.
void BM_MassProperties(benchmark::State& state) {
    GeometryList pieces;
    // 91 cells give 12 * 91 * 91 = 99,372 triangles.
    pieces.append(sphereMesh(91, 1.0f, Vec3{0.5f, -2.0f, 3.0f}));
    const int triangles = pieces[0]->triangleCount();
    for (auto _ : state) {
        Vec3 centre;
        Mat4 inertia;
        massProperties(&centre, &inertia, 10.0f, &pieces);
        benchmark::DoNotOptimize(centre);
        benchmark::DoNotOptimize(inertia);
    }
    state.counters["triangles"] = triangles;
    state.SetItemsProcessed(state.iterations() * triangles);
}
BENCHMARK(BM_MassProperties)->Unit(benchmark::kMillisecond);

} // namespace
