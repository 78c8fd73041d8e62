#include "collision/pair_set_query.h"

#include <chrono>
#include <vector>

#include "collision/broad_phase.h"
#include "collision/kit_object.h"
#include "collision/pair_query.h"
#include "collision/triangle_pairs.h"

using kit::KeptPair;
using kit::PairRecord;
using kit::PairStatus;

namespace {

// A record's versions once its answer is of no transformation the objects have.
constexpr std::uint64_t kNotMeasured = ~std::uint64_t{0};

} // namespace

struct PairSetQuery::Impl {
    struct Slot {
        int owner;      // the object that keeps the pair's answer
        std::size_t at; // into its kept answers
    };
    CollisionScene* scene = nullptr;
    std::vector<Slot> slots; // the step's pairs in key order
    kit::SearchBuffers buffers;
    CollisionStats stats;

    kit::QueryAnswers answers;

    std::vector<char> measured; // by slot: measured by the present query

    PairRecord& record(const Slot& s) { return scene->kept_[s.owner][s.at].record; }
    void publish(std::size_t end, bool cutShort);
    // The answers of a query that stops at slot i's overlap: that overlap alone.
    void publishOverlap(std::size_t i);
    void finishQuery(std::chrono::steady_clock::time_point started);
};

PairSetQuery::PairSetQuery() : impl_(std::make_unique<Impl>()) {}
PairSetQuery::~PairSetQuery() = default;

void PairSetQuery::begin(CollisionScene& scene, std::span<const std::uint64_t> keys) {
    Impl& q = *impl_;
    q.scene = &scene;
    q.slots.clear();
    for (std::uint64_t key : keys) {
        const int first = kit::firstOf(key), second = kit::secondOf(key);
        const int owner = scene.objects_[first]->fixed() ? second : first;
        std::vector<KeptPair>& kept = scene.kept_[owner];
        std::size_t at = 0;
        while (at < kept.size() && kept[at].record.key != key)
            ++at;
        if (at == kept.size()) {
            KeptPair fresh;
            fresh.record.key = key;
            fresh.record.versionFirst = fresh.record.versionSecond = kNotMeasured;
            kept.push_back(fresh);
        }
        kept[at].step = scene.pairSetStep_;
        q.slots.push_back({owner, at});
    }
}

bool PairSetQuery::query(bool everyPair) {
    Impl& q = *impl_;
    CollisionScene& scene = *q.scene;
    const auto started = std::chrono::steady_clock::now();
    ++q.stats.queries;
    q.stats.candidatePairs += static_cast<std::int64_t>(q.slots.size());
    const double tolerance = scene.pairSetTolerance_;
    // Measures the pair of slot i unless this query has; true when it overlaps.
    auto measure = [&](std::size_t i) {
        PairRecord& r = q.record(q.slots[i]);
        if (q.measured[i])
            return r.result.status == PairStatus::Overlapping;
        q.measured[i] = 1;
        const int first = kit::firstOf(r.key), second = kit::secondOf(r.key);
        kit::KitObject& a = *scene.objects_[first];
        kit::KitObject& b = *scene.objects_[second];
        if (!a.inQuery() || !b.inQuery()) {
            r.result = kit::PairResult{}; // out of the queries, as the broad phase leaves it
            r.versionFirst = r.versionSecond = kNotMeasured;
            return false;
        }
        if (scene.pairReuse_ && r.versionFirst == scene.versions_[first] &&
            r.versionSecond == scene.versions_[second]) {
            ++q.stats.reusedResults;
        } else if (!a.worldBox().overlap(b.worldBox())) {
            // Beyond each other's box enlargement: what the broad phase leaves out. The
            // island's pairs are those that may come near within the step.
            r.result = kit::PairResult{};
            r.versionFirst = scene.versions_[first];
            r.versionSecond = scene.versions_[second];
        } else {
            // A step that halves on the first overlap needs no more of it than that it is one.
            r.result = kit::measurePair(a, b, tolerance, scene.limits_, &q.buffers, everyPair);
            const bool whole = everyPair || r.result.status != PairStatus::Overlapping;
            r.versionFirst = whole ? scene.versions_[first] : kNotMeasured;
            r.versionSecond = whole ? scene.versions_[second] : kNotMeasured;
            ++q.stats.narrowPhaseRuns;
        }
        return r.result.status == PairStatus::Overlapping;
    };
    q.measured.assign(q.slots.size(), 0);
    if (!everyPair) {
        // A pass that overlaps is halved and its answers are thrown away, so its overlap is
        // best found first: the pairs that overlapped at the island's last query are the
        // likeliest, as a halved pass moves the bodies back only part of the way. Without
        // this, four in ten of pile1000's pair measurements went to passes that overlapped.
        for (std::size_t i = 0; i < q.slots.size(); ++i) {
            if (q.record(q.slots[i]).result.status == PairStatus::Overlapping && measure(i)) {
                q.publishOverlap(i);
                q.finishQuery(started);
                return true;
            }
        }
    }
    bool overlapping = false;
    std::size_t end = 0;
    for (; end < q.slots.size() && (everyPair || !overlapping); ++end)
        overlapping = measure(end) || overlapping;
    q.publish(end, overlapping && !everyPair);
    q.finishQuery(started);
    return overlapping;
}

void PairSetQuery::Impl::finishQuery(std::chrono::steady_clock::time_point started) {
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    stats.querySeconds += took;
    stats.narrowPhaseSeconds += took;
}

void PairSetQuery::Impl::publishOverlap(std::size_t i) {
    answers.size(0, 1);
    answers.setOverlap(0, record(slots[i]));
}

void PairSetQuery::Impl::publish(std::size_t end, bool cutShort) {
    std::size_t nears = 0, overlaps = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const PairStatus status = record(slots[i]).result.status;
        overlaps += status == PairStatus::Overlapping;
        nears += status == PairStatus::Near && !cutShort;
    }
    answers.size(nears, overlaps);
    std::size_t near = 0, overlap = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const PairRecord& record = this->record(slots[i]);
        const kit::PairResult& r = record.result;
        if (r.status == PairStatus::Overlapping) {
            answers.setOverlap(overlap++, record);
        } else if (r.status == PairStatus::Near && !cutShort) {
            answers.setNear(near++, record);
            stats.touchingPairs += r.touching;
        }
    }
}

void PairSetQuery::end() {
    Impl& q = *impl_;
    if (!q.scene)
        return;
    const std::uint64_t step = q.scene->pairSetStep_;
    for (const Impl::Slot& s : q.slots) // a bucket a second time finds nothing to drop
        std::erase_if(q.scene->kept_[s.owner],
                      [step](const KeptPair& k) { return k.step != step; });
    q.slots.clear();
}

int PairSetQuery::pairCount() const {
    return static_cast<int>(impl_->answers.distances.size());
}
const int* PairSetQuery::pairIds() const {
    return impl_->answers.pairIds.data();
}
const double* PairSetQuery::distances() const {
    return impl_->answers.distances.data();
}
const double* PairSetQuery::nearestPoints() const {
    return impl_->answers.nearestPoints.data();
}
const double* PairSetQuery::normals() const {
    return impl_->answers.normals.data();
}
const int* PairSetQuery::supportCounts() const {
    return impl_->answers.supportCounts.data();
}
const double* PairSetQuery::supportCorners() const {
    return impl_->answers.supportCorners.data();
}
int PairSetQuery::overlapCount() const {
    return static_cast<int>(impl_->answers.overlapDepths.size());
}
const int* PairSetQuery::overlapIds() const {
    return impl_->answers.overlapIds.data();
}
const double* PairSetQuery::overlapDepths() const {
    return impl_->answers.overlapDepths.data();
}
const double* PairSetQuery::overlapPoints() const {
    return impl_->answers.overlapPoints.data();
}
const double* PairSetQuery::overlapNormals() const {
    return impl_->answers.overlapNormals.data();
}

CollisionStats PairSetQuery::takeStats() {
    CollisionStats out = impl_->stats;
    impl_->stats = CollisionStats{};
    return out;
}
