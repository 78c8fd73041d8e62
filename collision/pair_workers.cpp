#include "collision/pair_workers.h"

#include <algorithm>
#include <atomic>
#include <new>

#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include "collision/triangle_pairs.h"

namespace kit {

struct PairWorkers::Pool {
    explicit Pool(int threads) : arena(threads) {}
    // The last pool to go waits for the worker threads to end. Workers left running into the
    // process's exit raced its exit-time handlers (LeakSanitizer's stop-the-world crashed on
    // them); while other pools live, the finish just declines.
    ~Pool() {
        arena.terminate();
        tbb::finalize(scheduler, std::nothrow);
    }
    tbb::task_scheduler_handle scheduler{tbb::attach{}};
    tbb::task_arena arena;
    tbb::enumerable_thread_specific<SearchBuffers> buffers;
};

PairWorkers::PairWorkers(int threads)
    : threads_(std::max(threads, 1)), pool_(std::make_unique<Pool>(threads_)) {}

PairWorkers::~PairWorkers() = default;

std::size_t PairWorkers::measure(std::span<PairJob> jobs, double tolerance, bool everyJob) {
    // A cube pair takes about a microsecond: a handful is done before a worker wakes.
    constexpr std::size_t Grain = 4;
    if (threads_ == 1 || jobs.size() < 2 * Grain) {
        SearchBuffers& buffers = pool_->buffers.local();
        std::size_t first = jobs.size();
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            jobs[i].result = measurePair(*jobs[i].first, *jobs[i].second, tolerance, &buffers);
            if (jobs[i].result.status == PairStatus::Overlapping && first == jobs.size())
                first = i;
            if (first < jobs.size() && !everyJob)
                break;
        }
        return first;
    }
    // Every thread takes the next few pairs until none are left, so that a thread the system
    // puts aside holds up only the few it took, not half of the list as a stolen range would.
    // Pairs after a known overlap are not needed unless asked for: the caller stops at the
    // first one.
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstOverlap{jobs.size()};
    auto work = [&] {
        SearchBuffers& buffers = pool_->buffers.local();
        for (;;) {
            const std::size_t begin = next.fetch_add(Grain);
            const std::size_t end = std::min(begin + Grain, jobs.size());
            if (begin >= end || (!everyJob && begin > firstOverlap.load(std::memory_order_relaxed)))
                return;
            for (std::size_t i = begin; i < end; ++i) {
                PairJob& job = jobs[i];
                job.result = measurePair(*job.first, *job.second, tolerance, &buffers);
                if (job.result.status != PairStatus::Overlapping)
                    continue;
                std::size_t seen = firstOverlap.load();
                while (i < seen && !firstOverlap.compare_exchange_weak(seen, i)) {
                }
                if (!everyJob)
                    return; // everything after this one may go unmeasured
            }
        }
    };
    pool_->arena.execute([&] {
        tbb::task_group helpers;
        const std::size_t batches = (jobs.size() + Grain - 1) / Grain;
        const int wanted = static_cast<int>(std::min<std::size_t>(threads_, batches));
        for (int t = 1; t < wanted; ++t)
            helpers.run(work);
        work();
        helpers.wait(); // helpers that start late find nothing left
    });
    return firstOverlap.load();
}

} // namespace kit
