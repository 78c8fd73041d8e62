#include "collision/pair_workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

namespace kit {
namespace {

using Clock = std::chrono::steady_clock;

// Waking a helper that spins costs about a microsecond, one that sleeps some tens; a helper is
// worth waking for this much work of its own.
constexpr double kShareFrom = 20e-6;

// Placing a triangle (its world corners, box and normal) takes some tens of nanoseconds: a
// thread is worth waking for this many. In pile1000 placing the moved cubes took about a tenth
// of each query on one thread.
constexpr long long kPlaceShareFrom = 1500;

// What a pair took, as the next query expects it to take again. A thread that the system puts
// aside in the middle of a pair makes it look a thousand times dearer than it is, and one such
// pair would then seem to be the whole query; so a pair's cost grows by at most four times (and
// a little) from one query to the next, and a pair that is truly dear is known as one after a
// few queries.
// Meshes of this many triangles are placed in slices that all threads share: a big mesh
// placed whole keeps one thread busy while the others wait for it (five 100,820-triangle
// spheres spent most of each query so).
constexpr int kSliceFrom = 4 * kPlaceShareFrom;
// Vertices or triangles per slice: enough that taking one costs little beside its work.
constexpr int kSliceLength = 2048;

double nextCost(double expected, double took) {
    return std::min(took, 4.0 * expected + 1e-6);
}

} // namespace

PairWorkers::PairWorkers(int threads)
    : pool_(threads), buffers_(static_cast<std::size_t>(pool_.threads())),
      parts_(static_cast<std::size_t>(pool_.threads())), shareFrom_(kShareFrom) {}

void PairWorkers::placeBig(std::span<KitObject* const> objects) {
    if (threads() < 2)
        return;
    big_.clear();
    for (KitObject* object : objects) {
        if (!object->placed() && object->triangleCount() >= kSliceFrom)
            big_.push_back(object);
    }
    if (big_.empty())
        return;
    auto share = [&](auto count, auto work) {
        slices_.clear();
        for (KitObject* object : big_) {
            const int n = count(*object);
            for (int begin = 0; begin < n; begin += kSliceLength)
                slices_.push_back({object, begin, std::min(begin + kSliceLength, n)});
        }
        const int helpers = std::min<int>(threads(), static_cast<int>(slices_.size())) - 1;
        std::atomic<std::size_t> next{0};
        auto take = [&](int) {
            for (std::size_t k = next.fetch_add(1); k < slices_.size(); k = next.fetch_add(1))
                work(slices_[k]);
        };
        if (helpers > 0)
            pool_.run(helpers, [&](int slot) { take(slot); });
        else
            take(0);
    };
    for (KitObject* object : big_)
        object->beginPlacing();
    // Every vertex before any triangle, whose box and normal read its corners.
    share([](const KitObject& o) { return o.vertexCount(); },
          [](const Slice& s) { s.object->placeVertices(s.begin, s.end); });
    share([](const KitObject& o) { return o.triangleCount(); },
          [](const Slice& s) { s.object->placeTriangles(s.begin, s.end); });
    for (KitObject* object : big_)
        object->endPlacing();
}

void PairWorkers::place(std::span<KitObject* const> objects) {
    placeBig(objects);
    long long triangles = 0;
    for (KitObject* object : objects) {
        if (!object->placed())
            triangles += object->triangleCount();
    }
    const double wanted = shareFrom_ > 0.0 ? static_cast<double>(triangles) / kPlaceShareFrom
                                           : static_cast<double>(threads());
    const int helpers = static_cast<int>(std::min<double>({wanted, static_cast<double>(threads()),
                                                           static_cast<double>(objects.size())})) -
                        1;
    if (helpers <= 0) {
        for (KitObject* object : objects)
            object->place();
        return;
    }
    // A few objects at a time: a cube is placed in less time than threads take to agree on
    // who places the next one.
    const std::size_t grain = std::clamp<std::size_t>(
        objects.size() / (8 * static_cast<std::size_t>(helpers + 1)), 1, 32);
    std::atomic<std::size_t> next{0};
    pool_.run(helpers, [&](int) {
        for (std::size_t begin = next.fetch_add(grain); begin < objects.size();
             begin = next.fetch_add(grain)) {
            for (std::size_t i = begin; i < std::min(begin + grain, objects.size()); ++i)
                objects[i]->place();
        }
    });
}

std::size_t PairWorkers::measureHere(std::span<PairJob> jobs, double tolerance, bool everyJob) {
    // Timing each pair costs a clock read, worth it only where the costs decide the sharing.
    const bool timed = threads() > 1;
    SearchBuffers& buffers = buffers_[0].buffers;
    std::size_t first = jobs.size();
    Clock::time_point last = timed ? Clock::now() : Clock::time_point{};
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        *jobs[i].result =
            measurePair(*jobs[i].first, *jobs[i].second, tolerance, limits_, &buffers);
        if (timed) {
            const Clock::time_point now = Clock::now();
            jobs[i].cost =
                nextCost(jobs[i].cost, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        if (jobs[i].result->status == PairStatus::Overlapping && first == jobs.size())
            first = i;
        if (first < jobs.size() && !everyJob)
            break;
    }
    return first;
}

void PairWorkers::expect() {
    if (lastThreads_ > 1)
        pool_.summon(2 * (lastThreads_ - 1));
}

std::size_t PairWorkers::measure(std::span<PairJob> jobs, std::span<KitObject* const> toPlace,
                                 int objects, double tolerance, bool everyJob) {
    double total = 0.0, largest = 0.0;
    for (const PairJob& job : jobs) {
        total += job.cost;
        largest = std::max(largest, job.cost);
    }
    // As many threads as the work pays for, and no more than its largest job leaves work for:
    // one pair that takes nine tenths of the time keeps a second thread busy at most.
    double share = shareFrom_ > 0.0 ? std::floor(total / shareFrom_) : threads();
    if (largest > 0.0 && shareFrom_ > 0.0)
        share = std::min(share, std::ceil(total / largest));
    share = std::min({share, static_cast<double>(threads()), static_cast<double>(jobs.size())});
    const int threadsUsed = share >= 2.0 ? static_cast<int>(share) : 1;
    lastThreads_ = threadsUsed;
    if (threadsUsed == 1) {
        place(toPlace);
        return measureHere(jobs, tolerance, everyJob);
    }
    return measureShared(jobs, toPlace, std::max(objects, 1), threadsUsed, total, tolerance,
                         everyJob);
}

std::size_t PairWorkers::measureShared(std::span<PairJob> jobs, std::span<KitObject* const> toPlace,
                                       int objects, int threadsUsed, double total, double tolerance,
                                       bool everyJob) {
    placeBig(toPlace);
    // Each thread owns the objects of a range of ids, places those of them that moved and
    // measures the pairs they are first of. The same objects move from query to query, so
    // what their searches read is mostly still in that thread's cache.
    const std::size_t parts = static_cast<std::size_t>(threadsUsed);
    auto partOf = [&](const KitObject* object) {
        const long long id = object->id();
        return std::min(static_cast<std::size_t>(id * threadsUsed / objects), parts - 1);
    };
    // The heavy jobs go first, one at a time, so that none of them starts last and holds up
    // the end; the rest part by part, in order.
    const double heavy = total / (4.0 * threadsUsed);
    order_.clear();
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].cost > heavy)
            order_.push_back(i);
    }
    const std::size_t heavyCount = order_.size();
    for (std::size_t p = 0; p < parts; ++p) {
        parts_[p].placeBegin = parts_[p].placeEnd = 0;
    }
    // The jobs come in the order of their first objects' ids, so each part's are a run of
    // order_: the parts before `p` end where order_ is now, and `p` begins there.
    std::size_t part = 0;
    parts_[0].next.store(heavyCount, std::memory_order_relaxed);
    auto beginPart = [&](std::size_t p) {
        for (; part < p; ++part) {
            parts_[part].end = order_.size();
            parts_[part + 1].next.store(order_.size(), std::memory_order_relaxed);
        }
    };
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].cost > heavy)
            continue;
        beginPart(partOf(jobs[i].first));
        order_.push_back(i);
    }
    beginPart(parts - 1);
    parts_[parts - 1].end = order_.size();
    // The objects to place, sorted by part.
    for (KitObject* object : toPlace)
        ++parts_[partOf(object)].placeEnd;
    std::size_t placed = 0;
    for (std::size_t p = 0; p < parts; ++p) {
        parts_[p].placeBegin = placed;
        placed += parts_[p].placeEnd;
        parts_[p].placeEnd = parts_[p].placeBegin;
    }
    placeOrder_.resize(toPlace.size());
    for (KitObject* object : toPlace)
        placeOrder_[parts_[partOf(object)].placeEnd++] = object;

    std::atomic<std::size_t> nextHeavy{0};
    std::atomic<std::size_t> firstOverlap{jobs.size()};
    auto one = [&](std::size_t i, SearchBuffers& buffers, Clock::time_point* last) {
        PairJob& job = jobs[i];
        *job.result = measurePair(*job.first, *job.second, tolerance, limits_, &buffers);
        const Clock::time_point now = Clock::now();
        job.cost = nextCost(job.cost, std::chrono::duration<double>(now - *last).count());
        *last = now;
        if (job.result->status != PairStatus::Overlapping)
            return;
        std::size_t seen = firstOverlap.load();
        while (i < seen && !firstOverlap.compare_exchange_weak(seen, i)) {
        }
    };
    // Pairs after a known overlap are not needed unless asked for: the caller stops at the
    // first one.
    auto needed = [&](std::size_t i) {
        return everyJob || i <= firstOverlap.load(std::memory_order_relaxed);
    };
    pool_.run(threadsUsed - 1, [&](int slot) {
        SearchBuffers& buffers = buffers_[slot].buffers;
        const std::size_t own = static_cast<std::size_t>(slot) % parts;
        // Its own objects first, so that a neighbour seldom finds one of them unplaced. An
        // object nobody has placed yet is placed by the first search that needs it.
        if (static_cast<std::size_t>(slot) < parts) {
            for (std::size_t k = parts_[own].placeBegin; k < parts_[own].placeEnd; ++k)
                placeOrder_[k]->place();
        }
        Clock::time_point last = Clock::now();
        for (std::size_t k = nextHeavy.fetch_add(1); k < heavyCount; k = nextHeavy.fetch_add(1)) {
            if (needed(order_[k]))
                one(order_[k], buffers, &last);
        }
        // Then its own part, then whatever is left of the others'.
        for (std::size_t v = 0; v < parts; ++v) {
            Part& p = parts_[(own + v) % parts];
            for (std::size_t k = p.next.fetch_add(1); k < p.end; k = p.next.fetch_add(1)) {
                if (!needed(order_[k]))
                    break; // the ones after it in this part come later still
                one(order_[k], buffers, &last);
            }
        }
    });
    return firstOverlap.load();
}

} // namespace kit
