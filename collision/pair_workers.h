#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "collision/pair_query.h"

namespace kit {

// One pair to measure and, once measured, its answer.
struct PairJob {
    KitObject* first;
    KitObject* second;
    PairResult result;
};

// Measures pairs on worker threads (oneTBB: work stealing evens out pairs whose costs differ
// by orders of magnitude, and an arena per scene keeps each scene to its own thread count).
// Each thread searches with its own buffers; the objects place themselves once per placement
// under their own lock. The answers do not depend on the thread count.
class PairWorkers {
  public:
    explicit PairWorkers(int threads);
    ~PairWorkers();

    PairWorkers(const PairWorkers&) = delete;
    PairWorkers& operator=(const PairWorkers&) = delete;

    int threads() const { return threads_; }

    // Measures the jobs, looking no farther than `tolerance`, and returns the index of the
    // first job whose pair overlaps (jobs.size() when none does). Every job before that one
    // is measured; jobs after it may be left unmeasured unless `everyJob`.
    std::size_t measure(std::span<PairJob> jobs, double tolerance, bool everyJob = false);

  private:
    struct Pool;
    int threads_;
    std::unique_ptr<Pool> pool_;
};

} // namespace kit
