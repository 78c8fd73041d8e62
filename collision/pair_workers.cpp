#include "collision/pair_workers.h"

#include <algorithm>
#include <atomic>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include "collision/triangle_pairs.h"

namespace kit {

struct PairWorkers::Pool {
    explicit Pool(int threads) : arena(threads) {}
    tbb::task_arena arena;
    tbb::enumerable_thread_specific<SearchBuffers> buffers;
};

PairWorkers::PairWorkers(int threads)
    : threads_(std::max(threads, 1)), pool_(std::make_unique<Pool>(threads_)) {}

PairWorkers::~PairWorkers() = default;

std::size_t PairWorkers::measure(std::span<PairJob> jobs, double tolerance) {
    // A cube pair takes about a microsecond: a handful is done before a worker wakes.
    constexpr std::size_t Grain = 4;
    if (threads_ == 1 || jobs.size() < 2 * Grain) {
        SearchBuffers& buffers = pool_->buffers.local();
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            jobs[i].result = measurePair(*jobs[i].first, *jobs[i].second, tolerance, &buffers);
            if (jobs[i].result.status == PairStatus::Overlapping)
                return i;
        }
        return jobs.size();
    }
    // Pairs after a known overlap are not needed: the caller stops at the first one.
    std::atomic<std::size_t> firstOverlap{jobs.size()};
    pool_->arena.execute([&] {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, jobs.size(), Grain),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              SearchBuffers& buffers = pool_->buffers.local();
                              for (std::size_t i = range.begin(); i != range.end(); ++i) {
                                  if (i > firstOverlap.load(std::memory_order_relaxed))
                                      return;
                                  PairJob& job = jobs[i];
                                  job.result =
                                      measurePair(*job.first, *job.second, tolerance, &buffers);
                                  if (job.result.status != PairStatus::Overlapping)
                                      continue;
                                  std::size_t seen = firstOverlap.load();
                                  while (i < seen && !firstOverlap.compare_exchange_weak(seen, i)) {
                                  }
                              }
                          });
    });
    return firstOverlap.load();
}

} // namespace kit
