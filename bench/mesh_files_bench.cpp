// Bodies from mesh files: reading through the import library with the closedness checks,
// and the closedness check alone. Each is reported per triangle; the loads also report the
// bytes the pieces hold afterwards and the growth of the process's peak resident size.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/sphere_mesh.h"
#include "geometry/mesh_closure.h"
#include "meshfiles/import_cache.h"
#include "meshfiles/mesh_file_loader.h"

namespace {

// The sphere of 12 cells^2 triangles as a binary STL file, written once per size.
std::string sphereFile(int cells) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("kestrel-bench-sphere-" + std::to_string(cells) + ".stl");
    if (std::filesystem::exists(path))
        return path.string();
    const auto g = sphereMesh(cells, 1.0f, Vec3{0, 0, 0});
    g->computeTrianglePlanes();
    std::ofstream out(path, std::ios::binary);
    const char header[80] = {};
    out.write(header, sizeof header);
    const auto count = static_cast<std::uint32_t>(g->triangleCount());
    out.write(reinterpret_cast<const char*>(&count), sizeof count);
    for (const Triangle& t : g->triangles) {
        float record[12];
        std::memcpy(record, &t.normal, 3 * sizeof(float));
        for (int k = 0; k < 3; ++k)
            std::memcpy(record + 3 + 3 * k, &g->vertices[static_cast<std::size_t>(t.indices[k])],
                        3 * sizeof(float));
        const std::uint16_t attributes = 0;
        out.write(reinterpret_cast<const char*>(record), sizeof record);
        out.write(reinterpret_cast<const char*>(&attributes), sizeof attributes);
    }
    return path.string();
}

// Bytes in use on the heap, large blocks (which malloc maps on their own) included.
std::size_t heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

double peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

void BM_LoadMeshFile(benchmark::State& state) {
    const std::string path = sphereFile(static_cast<int>(state.range(0)));
    const double peakBefore = peakResidentBytes();
    double held = 0;
    long long triangles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearImportCache(); // each load imports the file again
        state.ResumeTiming();
        Diagnostics diagnostics(nullptr);
        const std::size_t before = heapBytes();
        auto pieces = loadMeshFile(path, diagnostics);
        held = static_cast<double>(heapBytes() - before);
        if (pieces.size() != 1) {
            state.SkipWithError("the sphere did not load");
            return;
        }
        triangles = pieces[0]->triangleCount();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["held B/tri"] = held / static_cast<double>(triangles);
    state.counters["peak growth B/tri"] =
        (peakResidentBytes() - peakBefore) / static_cast<double>(triangles);
    state.counters["ns/tri"] = benchmark::Counter(static_cast<double>(triangles) * 1e-9,
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
// 12 cells^2 triangles: about 1,000, 100,000 and 1,000,000. The import runs in a process of its
// own: the smallest shows what starting it costs.
BENCHMARK(BM_LoadMeshFile)->Arg(9)->Arg(91)->Arg(289)->Unit(benchmark::kMillisecond);

void BM_MeshClosure(benchmark::State& state) {
    const auto g = sphereMesh(static_cast<int>(state.range(0)), 1.0f, Vec3{0, 0, 0});
    for (auto _ : state) {
        const MeshClosure closure = meshClosure(*g);
        benchmark::DoNotOptimize(closure);
    }
    state.counters["triangles"] = g->triangleCount();
    state.SetItemsProcessed(state.iterations() * g->triangleCount());
}
BENCHMARK(BM_MeshClosure)->Arg(91)->Arg(289)->Unit(benchmark::kMillisecond);

} // namespace
