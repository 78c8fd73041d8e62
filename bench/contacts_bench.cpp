// Cube piles falling onto a floor and coming to rest: the headline numbers of the contact
// machinery. Each iteration builds the pile and runs five simulated seconds in frames of
// 1/30 s, as the main window would.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/cube_pile.h"
#include "bench/host_steal.h"
#include "collision/collision_scene.h"
#include "scene/scene_loader.h"
#include "sim/swift_contact_model.h"
#include "syntax/diagnostics.h"

namespace fs = std::filesystem;

namespace {

constexpr float kSeconds = 5.0f;
constexpr int kFrames = 150;

// The islands' counters: islands stepped per sub-step, the passes and halvings each takes
// (per island sub-step: what does not grow with the world), the bodies of the largest, and the
// islands stepped again because a body left its box, per sub-step.
void islandCounters(benchmark::State& state, long long subSteps, long long islands,
                    long long passes, long long halvings, long long redos, int largest) {
    const double perIsland = islands > 0 ? static_cast<double>(islands) : 1.0;
    state.counters["islands_per_substep"] = static_cast<double>(islands) / subSteps;
    state.counters["passes_per_island_substep"] = static_cast<double>(passes) / perIsland;
    state.counters["halvings_per_island_substep"] = static_cast<double>(halvings) / perIsland;
    state.counters["largest_island"] = largest;
    state.counters["redos_per_substep"] = static_cast<double>(redos) / subSteps;
}

// Runs `make()`'s scene for five simulated seconds per iteration and reports the stepping
// counters per sub-step beside the wall time.
template <class Make> void runScene(benchmark::State& state, Make make) {
    double wall = 0.0, query = 0.0;
    long long subSteps = 0, passes = 0, halvings = 0, boundHits = 0, resolved = 0;
    long long bodySubSteps = 0, asleep = 0, islands = 0, redos = 0;
    int largest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Simulation> sim = make();
        auto* model = static_cast<SwiftContactModel*>(sim->contactModel.get());
        state.ResumeTiming();
        auto started = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
            sim->advance(kSeconds / kFrames);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        query += model->kit().stats().querySeconds;
        subSteps += sim->stats.subSteps;
        passes += sim->stats.passes;
        halvings += sim->stats.halvings;
        boundHits += sim->stats.passBoundHits;
        resolved += model->stats.contactsResolved;
        bodySubSteps += sim->stats.bodySubSteps;
        asleep += sim->stats.asleepBodySubSteps;
        islands += sim->stats.islandSubSteps;
        redos += sim->stats.islandRedos;
        largest = std::max(largest, sim->stats.largestIsland);
        state.PauseTiming();
        sim.reset();
        state.ResumeTiming();
    }
    islandCounters(state, subSteps, islands, passes, halvings, redos, largest);
    const double simulated = kSeconds * static_cast<double>(state.iterations());
    state.counters["wall_s_per_sim_s"] = wall / simulated;
    state.counters["query_s_per_sim_s"] = query / simulated;
    state.counters["passes_per_substep"] = static_cast<double>(passes) / subSteps;
    state.counters["halvings_per_substep"] = static_cast<double>(halvings) / subSteps;
    state.counters["contacts_per_substep"] = static_cast<double>(resolved) / subSteps;
    state.counters["pass_bound_hits"] = static_cast<double>(boundHits) / state.iterations();
    state.counters["asleep_share"] =
        bodySubSteps > 0 ? static_cast<double>(asleep) / bodySubSteps : 0.0;
}

void BM_CubePile(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    runScene(state, [count] { return cubePile(count, count > 100 ? 40.0f : 20.0f); });
}
BENCHMARK(BM_CubePile)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
// Ten layers land on one another: over a minute per iteration, so once.
BENCHMARK(BM_CubePile)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// How the cost grows with the world: 100, 1,000 and 3,000 cubes in layers of 100 (the bigger
// piles taller), 3,000 in ten layers of 300 (as tall as the thousand, wider) and 10,000 in ten
// layers of 1,000 (more bodies than a scene file may hold statements). Wall seconds per
// simulated second from 100 to 3,000 give the growth exponent; the passes and halvings per
// island sub-step should not grow at all, nor contacts per sub-step faster than the cubes.
void BM_PileGrowth(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const int perLayer = static_cast<int>(state.range(1));
    const float floor = count > 3000 ? 100.0f : count > 1000 ? 80.0f : count > 100 ? 40.0f : 20.0f;
    runScene(state, [=] { return cubeLayers(count, perLayer, floor); });
}
BENCHMARK(BM_PileGrowth)->Args({100, 100})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PileGrowth)
    ->Args({1000, 100})
    ->Args({3000, 100})
    ->Args({3000, 300})
    ->Args({10000, 1000})
    ->ArgNames({"cubes", "per_layer"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same piles with every body kept awake: what sleeping saves.
void BM_CubePileAwake(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    runScene(state, [count] {
        std::unique_ptr<Simulation> sim = cubePile(count, 20.0f);
        sim->sleep.enabled = false;
        return sim;
    });
}
BENCHMARK(BM_CubePileAwake)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// A resting stack: every sub-step the floor has to carry the whole column.
void BM_CubeStack(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    runScene(state, [count] { return cubeStack(count); });
}
BENCHMARK(BM_CubeStack)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Seconds per simulated second on one thread (whole step, kit query) by scene, for the
// speed-ups of the runs on more threads; the one-thread run of a scene comes first.
std::map<std::string, std::pair<double, double>>& oneThread() {
    static std::map<std::string, std::pair<double, double>> figures;
    return figures;
}

// Runs `make()`'s scene with the kit's pairs measured on `threads` threads for `frames` frames
// of 1/30 s per iteration, and reports wall and kit query seconds per simulated second (the
// kit's share is what the threads divide), the query's share of the whole, the narrow phase's
// seconds (the measuring the threads share, without the broad phase and the bookkeeping), the
// speed-ups of each over one thread, and how many of the queries the kit found worth sharing;
// and how many processors' worth of time the host took from this machine meanwhile
// (host_steal_cpus: on a shared host anything above a few tenths makes the speed-ups of that
// run meaningless).
template <class Make>
void runThreads(benchmark::State& state, const std::string& scene, int threads, int frames,
                Make make) {
    const float frame = kSeconds / kFrames;
    double wall = 0.0, query = 0.0, narrow = 0.0, queries = 0.0, measured = 0.0, shared = 0.0;
    double stolen = 0.0;
    long long subSteps = 0, islands = 0, passes = 0, halvings = 0, redos = 0;
    int largest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Simulation> sim = make();
        if (!sim) {
            state.SkipWithError("the scene did not load");
            return;
        }
        auto* model = static_cast<SwiftContactModel*>(sim->contactModel.get());
        model->setThreads(threads);
        const CollisionScene& kit = model->kit();
        state.ResumeTiming();
        const double stolenBefore = hostStolenSeconds();
        auto started = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f)
            sim->advance(frame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        stolen += hostStolenSeconds() - stolenBefore;
        query += kit.stats().querySeconds;
        narrow += kit.stats().narrowPhaseSeconds;
        queries += static_cast<double>(kit.stats().queries);
        measured += static_cast<double>(kit.stats().narrowPhaseRuns);
        shared += static_cast<double>(kit.stats().sharedQueries);
        subSteps += sim->stats.subSteps;
        islands += sim->stats.islandSubSteps;
        passes += sim->stats.passes;
        halvings += sim->stats.halvings;
        redos += sim->stats.islandRedos;
        largest = std::max(largest, sim->stats.largestIsland);
        state.PauseTiming();
        sim.reset();
        state.ResumeTiming();
    }
    const double simulated = frames * frame * static_cast<double>(state.iterations());
    islandCounters(state, subSteps, islands, passes, halvings, redos, largest);
    state.counters["threads"] = threads;
    state.counters["measured_per_query"] = measured / queries;
    state.counters["us_per_query"] = 1e6 * query / queries;
    state.counters["wall_s_per_sim_s"] = wall / simulated;
    state.counters["query_s_per_sim_s"] = query / simulated;
    state.counters["query_share"] = query / wall;
    state.counters["narrow_s_per_sim_s"] = narrow / simulated;
    state.counters["shared_queries"] = shared / queries;
    state.counters["host_steal_cpus"] = wall > 0.0 ? stolen / wall : 0.0;
    if (threads == 1)
        oneThread()[scene] = {wall / simulated, query / simulated};
    if (auto one = oneThread().find(scene); one != oneThread().end() && wall > 0.0 && query > 0.0) {
        state.counters["wall_speedup"] = one->second.first / (wall / simulated);
        state.counters["query_speedup"] = one->second.second / (query / simulated);
    }
}

// The piles built here, at 1, 2, 4 and 8 threads. pile1000 runs its first 0.8 s, in which the
// lower layers land and few pairs touch, so that eight runs of it stay short.
void BM_CubePileThreads(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    runThreads(state, "built" + std::to_string(count), static_cast<int>(state.range(1)),
               count > 100 ? 24 : kFrames,
               [count] { return cubePile(count, count > 100 ? 40.0f : 20.0f); });
}
BENCHMARK(BM_CubePileThreads)
    ->ArgsProduct({{100, 1000}, {1, 2, 4, 8}})
    ->ArgNames({"cubes", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

bool haveBenchScene(const std::string& name) {
    return fs::exists(fs::path(KESTREL_BENCH_SCENES_DIR) / (name + ".scn"));
}

// A standard scene by name ("pile100"), or null where this machine has none.
std::unique_ptr<Simulation> benchScene(const std::string& name) {
    if (!haveBenchScene(name))
        return nullptr;
    const fs::path folder = KESTREL_BENCH_SCENES_DIR;
    // The scenes name their geometry relative to their folder.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    Diagnostics diagnostics(stderr);
    std::unique_ptr<Simulation> sim = loadScene(name + ".scn", diagnostics);
    fs::current_path(previous);
    return sim;
}

// The standard scenes pile100 and pile1000 for the five seconds they are compared over, where
// this machine has them: the landing and the piles settling, thousands of touching pairs.
void BM_BenchScenePileThreads(benchmark::State& state) {
    const std::string name = "pile" + std::to_string(state.range(0));
    if (!haveBenchScene(name)) {
        state.SkipWithError("no standard scenes here");
        return;
    }
    runThreads(state, name, static_cast<int>(state.range(1)), kFrames,
               [&] { return benchScene(name); });
}
// pile100 takes a tenth of a second, which a single late wake-up can spoil: as many runs as
// fill the benchmark's time. pile1000 takes seconds: once.
BENCHMARK(BM_BenchScenePileThreads)
    ->ArgsProduct({{100}, {1, 2, 4, 8}})
    ->ArgNames({"cubes", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BenchScenePileThreads)
    ->ArgsProduct({{1000}, {1, 2, 4, 8}})
    ->ArgNames({"cubes", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// What this machine allows threads that share nothing: `threads` copies of pile100, each
// stepped on a thread of its own with the kit on one thread, all at once. The kit's query
// seconds per simulated second of one copy, against one copy running alone, is how much the
// processors slow each other down (concurrent_slowdown); threads / slowdown is the most that
// sharing one scene's queries among that many threads could gain here (speedup_ceiling).
void BM_IndependentPiles(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const float frame = kSeconds / kFrames;
    static double alone = 0.0; // query s per sim s of one copy running alone
    if (!haveBenchScene("pile100")) {
        state.SkipWithError("no standard scenes here");
        return;
    }
    double query = 0.0, wall = 0.0, stolen = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Simulation>> sims;
        for (int t = 0; t < threads; ++t) {
            sims.push_back(benchScene("pile100"));
            static_cast<SwiftContactModel*>(sims.back()->contactModel.get())->setThreads(1);
        }
        state.ResumeTiming();
        const double stolenBefore = hostStolenSeconds();
        const auto started = std::chrono::steady_clock::now();
        std::vector<std::thread> runners;
        for (auto& sim : sims) {
            runners.emplace_back([&sim, frame] {
                for (int f = 0; f < kFrames; ++f)
                    sim->advance(frame);
            });
        }
        for (std::thread& runner : runners)
            runner.join();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        stolen += hostStolenSeconds() - stolenBefore;
        for (auto& sim : sims)
            query += static_cast<SwiftContactModel*>(sim->contactModel.get())
                         ->kit()
                         .stats()
                         .querySeconds /
                     threads;
    }
    const double perCopy = query / (kSeconds * static_cast<double>(state.iterations()));
    if (threads == 1)
        alone = perCopy;
    state.counters["threads"] = threads;
    state.counters["query_s_per_sim_s"] = perCopy;
    state.counters["host_steal_cpus"] = wall > 0.0 ? stolen / wall : 0.0;
    if (alone > 0.0 && perCopy > 0.0) {
        state.counters["concurrent_slowdown"] = perCopy / alone;
        state.counters["speedup_ceiling"] = threads * alone / perCopy;
    }
}
BENCHMARK(BM_IndependentPiles)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
