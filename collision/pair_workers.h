#pragma once

#include <atomic>
#include <cstddef>
#include <span>
#include <vector>

#include "collision/pair_query.h"
#include "collision/triangle_pairs.h"
#include "collision/worker_pool.h"

namespace kit {

// One pair to measure and where its answer goes: results are hundreds of bytes, and the query
// keeps them where it reads them from.
struct PairJob {
    KitObject* first;
    KitObject* second;
    // Seconds: what measuring the pair is expected to take when handed over, what it took
    // (on threads that share work) when measured. Only the sharing out depends on it.
    double cost = 0.0;
    PairResult* result = nullptr;
};

// Measures pairs on the calling thread and, when the work is large enough to pay for them, on
// helpers of a pool of its own (WorkerPool). Each thread searches with its own buffers, and the
// answers do not depend on the thread count or on how the work was shared.
class PairWorkers {
  public:
    explicit PairWorkers(int threads);

    PairWorkers(const PairWorkers&) = delete;
    PairWorkers& operator=(const PairWorkers&) = delete;

    int threads() const { return pool_.threads(); }

    // Work (seconds, as the jobs' costs estimate it) that one more thread must get to be worth
    // waking. 0 shares any work among all threads, which tests use to exercise the sharing.
    void setShareFrom(double seconds) { shareFrom_ = seconds; }
    double shareFrom() const { return shareFrom_; }

    // Places the objects (world vertices, triangle boxes and normals) for the searches ahead,
    // sharing the work out when it is large.
    void place(std::span<KitObject* const> objects);

    // Places `toPlace` (the objects of the jobs, each once; those placed already are passed
    // over) and measures the jobs, looking no farther than `tolerance`; returns the index of
    // the first job whose pair overlaps (jobs.size() when none does). Every job before that one
    // is measured; jobs after it may be left unmeasured unless `everyJob`. The jobs are in the
    // order of their pair keys, and `objects` is one more than the largest object id.
    std::size_t measure(std::span<PairJob> jobs, std::span<KitObject* const> toPlace, int objects,
                        double tolerance, bool everyJob = false);

    // The lengths measures judge touching, overlapping and even by; set between measures.
    void setLimits(const NarrowLimits& limits) { limits_ = limits; }

    // Says that a measure is near: when the last one was shared, wakes as many helpers as it
    // had, so that they are awake when this one starts.
    void expect();

    // Says that a query was answered without measuring: the next one is not expected to need
    // helpers.
    void measuredNothing() { lastThreads_ = 1; }

    // Threads that took part in the last measure, the calling one included.
    int lastThreads() const { return lastThreads_; }

  private:
    // Places the unplaced big meshes among `objects` in slices on every thread.
    void placeBig(std::span<KitObject* const> objects);

    NarrowLimits limits_;
    std::size_t measureHere(std::span<PairJob> jobs, double tolerance, bool everyJob);
    std::size_t measureShared(std::span<PairJob> jobs, std::span<KitObject* const> toPlace,
                              int objects, int threadsUsed, double total, double tolerance,
                              bool everyJob);

    // A thread's own part of a shared measure: the pairs whose first object's id falls in its
    // range, and the objects of that range to place. What an object's search reads then stays
    // in the cache of the thread that placed it and measured it the last time.
    struct alignas(64) Part {
        std::atomic<std::size_t> next{0}; // into order_
        std::size_t end = 0;
        std::size_t placeBegin = 0, placeEnd = 0; // into placeOrder_
    };

    // Each thread's buffers on cache lines of their own: they grow while the threads search.
    struct alignas(64) Slot {
        SearchBuffers buffers;
    };

    WorkerPool pool_;
    std::vector<Slot> buffers_;          // one per thread, the calling one first
    std::vector<std::size_t> order_;     // the heavy jobs, then each part's jobs in order
    std::vector<KitObject*> placeOrder_; // the objects to place, part by part
    std::vector<Part> parts_;
    struct Slice {
        KitObject* object;
        int begin, end; // vertices or triangles
    };
    std::vector<KitObject*> big_; // the meshes placeBig places
    std::vector<Slice> slices_;
    double shareFrom_;
    int lastThreads_ = 1;
};

} // namespace kit
