/*
 * Detects contacts island by island on several threads over one shared kit scene. beginSubStep
 * prepares the scene and one query per worker, each island then goes through beginIsland, place,
 * detect and endIsland, and endSubStep gathers up. Placements are shared and written without a
 * lock, so calls running at once need different workers and different bodies.
 */
#include "sim/swift_islands.h"

#include <algorithm>
#include <atomic>

#include "collision/collision_scene.h"
#include "collision/pair_set_query.h"
#include "collision/worker_pool.h"
#include "sim/swift_contact_model.h"

SwiftIslands::SwiftIslands(SwiftContactModel& model) : model_(model) {}

SwiftIslands::~SwiftIslands() = default;

float SwiftIslands::reach() const {
    return model_.reach();
}

int SwiftIslands::threads() const {
    return model_.scene->threads();
}

// Returns how many workers ran at least one item. With 8 threads and 3 items it asks for 2
// helpers; a single item, or `share` false, runs here as worker 0.
int SwiftIslands::forEach(int count, bool share, const std::function<void(int, int)>& work) {
    const int helpers = share ? std::min(threads(), count) - 1 : 0;
    lastShared_ = helpers > 0;
    if (helpers <= 0) {
        for (int i = 0; i < count; ++i)
            work(i, 0);
        return count > 0 ? 1 : 0;
    }
    if (!pool_ || pool_->threads() != threads())
        pool_ = std::make_unique<kit::WorkerPool>(threads());
    // Items one at a time, in order: the caller puts the big islands first, and whichever
    // thread is free takes the next. No answer depends on which thread runs which.
    std::atomic<int> next{0};
    // One char per worker, so each thread writes an element of its own; the packed bits of a
    // vector<bool> would race.
    took_.assign(threads(), 0);
    pool_->run(helpers, [&](int worker) {
        for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            took_[worker] = 1;
            work(i, worker);
        }
    });
    return static_cast<int>(std::count(took_.begin(), took_.end(), 1));
}

void SwiftIslands::beginSubStep() {
    // Grouping the islands takes longer than a sleeping helper takes to wake.
    if (lastShared_ && pool_ && pool_->threads() == threads())
        pool_->summon(threads() - 1);
    // Must precede Begin_Pair_Sets, as it moves bodies and runs a whole query on the scene.
    if (!model_.overlaps.known)
        model_.findAcceptedOverlaps();
    // The islands' queries measure with the world's length scale, as its own queries do.
    model_.scene->setLengthScale(model_.tolerance);
    model_.scene->Begin_Pair_Sets(model_.reach());
    // Only grows: after the thread count drops, the extra queries stay idle.
    while (static_cast<int>(queries_.size()) < threads())
        queries_.push_back(std::make_unique<PairSetQuery>());
}

void SwiftIslands::beginIsland(int worker, std::span<const std::uint64_t> pairs) {
    queries_[worker]->begin(*model_.scene, pairs);
}

// Updates the same record as the model's setBodyTransform, so a later findAcceptedOverlaps
// restores what was placed here.
void SwiftIslands::place(int contactId, const Mat4* rotation, const BodyState* state) {
    if (contactId < 0)
        return; // never registered
    double* values = model_.placements[contactId].values;
    SwiftContactModel::kitPlacement(*rotation, *state, values);
    model_.scene->Place_Object(contactId, values, values + 9);
}

int SwiftIslands::detect(int worker, ContactModel& context) {
    PairSetQuery& q = *queries_[worker];
    ++context.trace.detections;
    SwiftContactModel::KitAnswers a;
    a.overlap = q.query(!context.overlaps.accepted.empty());
    a.pairs = q.pairCount();
    a.ids = q.pairIds();
    a.distances = q.distances();
    a.points = q.nearestPoints();
    a.normals = q.normals();
    a.supportCounts = q.supportCounts();
    a.support = q.supportCorners();
    // Without an overlap the count stays 0 and detectFrom reads none of these arrays.
    if (a.overlap) {
        a.overlaps = q.overlapCount();
        a.overlapIds = q.overlapIds();
        a.depths = q.overlapDepths();
        a.overlapPoints = q.overlapPoints();
        a.overlapNormals = q.overlapNormals();
    }
    return model_.detectFrom(context, a);
}

void SwiftIslands::endIsland(int worker) {
    queries_[worker]->end();
}

// Belongs after all workers have finished, since it goes through every worker's query.
void SwiftIslands::endSubStep() {
    model_.scene->Sync_Placements();
    for (auto& q : queries_)
        model_.scene->Count_Pair_Sets(q->takeStats());
}
