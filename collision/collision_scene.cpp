#include "collision/collision_scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "collision/broad_phase.h"
#include "collision/kit_object.h"
#include "collision/mesh_check.h"
#include "collision/model_cache.h"
#include "collision/pair_query.h"
#include "collision/pair_workers.h"
#include "collision/triangle_pairs.h"

using kit::KitObject;
using kit::PairRecord;
using kit::PairStatus;

int defaultKitThreads() {
    // Queries too small to share stay on the calling thread whatever the count, yet on this
    // 15-core virtual machine, shared with other work, 15 threads still made scenes slower
    // than one at times: in wall s per simulated s, pile1000 6.3 against 5.5, pile100 0.037-
    // 0.107 against 0.051-0.061, the demo 0.33-0.61 against 0.43-0.46. On 4 threads none was
    // slower than on one: pile1000 4.8, pile100 0.043-0.048, the demo 0.19-0.36, stack5 level.
    const unsigned cores = std::thread::hardware_concurrency(); // 0 when unknown
    return static_cast<int>(std::clamp(cores, 1u, static_cast<unsigned>(DefaultKitThreadsAtMost)));
}

CollisionScene::CollisionScene(bool broadPhase)
    : broadPhase_(broadPhase ? std::make_unique<kit::BroadPhase>() : nullptr),
      models_(std::make_unique<kit::ModelCache>()),
      workers_(std::make_unique<kit::PairWorkers>(defaultKitThreads())) {}

CollisionScene::~CollisionScene() = default;

void CollisionScene::setThreads(int threads) {
    threads = std::clamp(threads, 1, MaxKitThreads);
    if (threads == workers_->threads())
        return;
    const double shareFrom = workers_->shareFrom();
    workers_ = std::make_unique<kit::PairWorkers>(threads);
    workers_->setShareFrom(shareFrom);
}

void CollisionScene::setShareFrom(double seconds) {
    workers_->setShareFrom(std::max(seconds, 0.0));
}

int CollisionScene::threads() const {
    return workers_->threads();
}

bool CollisionScene::Add_Object(const MeshPiece& mesh, int* id, bool fixed, double boxEnlargement) {
    std::string fault = kit::meshFault({&mesh, 1}, {&boxEnlargement, 1}, false);
    if (!fault.empty()) {
        std::fprintf(stderr, "Error (Add_Object obj %d): %s\n", objectCount(), fault.c_str());
        return false;
    }
    return addChecked({&mesh, 1}, id, fixed, boxEnlargement);
}

bool CollisionScene::Add_Pieced_Object(std::span<const MeshPiece> pieces, int* id, bool fixed,
                                       std::span<const double> boxEnlargements) {
    std::string fault = kit::meshFault(pieces, boxEnlargements, true);
    if (!fault.empty()) {
        std::fprintf(stderr, "Error (Add_Pieced_Object obj %d): %s\n", objectCount(),
                     fault.c_str());
        return false;
    }
    double enlargement =
        *std::max_element(boxEnlargements.begin(), boxEnlargements.begin() + pieces.size());
    return addChecked(pieces, id, fixed, enlargement);
}

bool CollisionScene::addChecked(std::span<const MeshPiece> pieces, int* id, bool fixed,
                                double boxEnlargement) {
    int newId = objectCount();
    objects_.push_back(std::make_unique<KitObject>(newId, pieces, models_->modelOf(pieces), fixed,
                                                   boxEnlargement));
    versions_.push_back(objects_.back()->version());
    kept_.emplace_back();
    unsynced_.push_back(0);
    settled_ = false;
    stats_.sharedModels = models_->shared();
    if (broadPhase_)
        broadPhase_->insert(objects_.back().get());
    if (id)
        *id = newId;
    return true;
}

bool CollisionScene::Set_Transformation(int id, const double rotation[9],
                                        const double translation[3]) {
    if (id < 0 || id >= objectCount())
        return false;
    KitObject* object = objects_[id].get();
    if (!expected_) {
        // Bodies are placed between queries: the next one is near, and placing them all and
        // finding the pairs takes longer than a sleeping helper takes to wake.
        workers_->expect();
        expected_ = true;
    }
    const KitObject::Move move = object->setTransformation(rotation, translation);
    versions_[id] = object->version();
    if (move != KitObject::Move::Same)
        settled_ = false;
    switch (move) {
    case KitObject::Move::NonFinite:
        ++stats_.nonFiniteTransforms;
        if (broadPhase_)
            broadPhase_->remove(object);
        return false;
    case KitObject::Move::Moved:
        if (broadPhase_) {
            broadPhase_->insert(object); // back after a non-finite transformation
            broadPhase_->boxChanged(*object);
            if (object->takeTreeMove())
                broadPhase_->moved(object);
        }
        return true;
    case KitObject::Move::Same:
        return true;
    }
    return true;
}

void CollisionScene::Begin_Pair_Sets(double tolerance) {
    const bool sameLimits = pairSetLimits_.touchingGap == limits_.touchingGap &&
                            pairSetLimits_.overlapDepth == limits_.overlapDepth &&
                            pairSetLimits_.even == limits_.even;
    if (tolerance != pairSetTolerance_ || !sameLimits) {
        for (auto& kept : kept_)
            kept.clear(); // answers within another reach, or of another length scale
        pairSetTolerance_ = tolerance;
        pairSetLimits_ = limits_;
    }
    ++pairSetStep_;
}

bool CollisionScene::Place_Object(int id, const double rotation[9], const double translation[3]) {
    if (id < 0 || id >= objectCount())
        return false;
    KitObject* object = objects_[id].get();
    const KitObject::Move move = object->setTransformation(rotation, translation);
    versions_[id] = object->version();
    if (move != KitObject::Move::Same)
        unsynced_[id] = 1;
    return move != KitObject::Move::NonFinite;
}

void CollisionScene::Sync_Placements() {
    for (int id = 0; id < objectCount(); ++id) {
        if (!unsynced_[id])
            continue;
        unsynced_[id] = 0;
        settled_ = false;
        KitObject* object = objects_[id].get();
        if (!object->inQuery()) {
            ++stats_.nonFiniteTransforms;
            if (broadPhase_)
                broadPhase_->remove(object);
            continue;
        }
        if (broadPhase_) {
            broadPhase_->insert(object);
            broadPhase_->boxChanged(*object);
            if (object->takeTreeMove())
                broadPhase_->moved(object);
        }
    }
}

void CollisionScene::Count_Pair_Sets(const CollisionStats& counts) {
    stats_.queries += counts.queries;
    stats_.candidatePairs += counts.candidatePairs;
    stats_.narrowPhaseRuns += counts.narrowPhaseRuns;
    stats_.reusedResults += counts.reusedResults;
    stats_.touchingPairs += counts.touchingPairs;
    stats_.querySeconds += counts.querySeconds;
    stats_.narrowPhaseSeconds += counts.narrowPhaseSeconds;
}

bool CollisionScene::inQuery(int id) const {
    return id >= 0 && id < objectCount() && objects_[id]->inQuery();
}

bool CollisionScene::collectCandidates() {
    candidates_.clear();
    if (broadPhase_) {
        broadPhase_->refresh();
        if (!broadPhase_->overlappingPairs(&candidates_, MaxQueryPairs))
            return false;
    } else {
        for (int a = 0; a < objectCount(); ++a) {
            for (int b = a + 1; b < objectCount(); ++b) {
                const KitObject& first = *objects_[a];
                const KitObject& second = *objects_[b];
                if (first.inQuery() && second.inQuery() && !(first.fixed() && second.fixed()))
                    candidates_.push_back(kit::pairKey(a, b));
                if (candidates_.size() > MaxQueryPairs)
                    return false;
            }
        }
    }
    // The order of the pairs decides which of a pair's two table entries applies, so it must
    // not depend on the tree's shape. Both ways above give the keys in order already, the
    // broad phase having sorted its tree's pairs when it found them.
    if (!std::is_sorted(candidates_.begin(), candidates_.end()))
        std::sort(candidates_.begin(), candidates_.end());
    return true;
}

bool CollisionScene::crowdedQuery(std::chrono::steady_clock::time_point started, int* pairCount,
                                  const int** pairIds, const double** distances,
                                  const double** nearestPoints, const double** normals,
                                  const int** pieceIds) {
    ++stats_.crowdedQueries;
    if (!crowdReported_) {
        std::fprintf(stderr,
                     "collision kit: more than %zu pairs of objects within reach of each other; "
                     "contacts are not measured while there are so many\n",
                     MaxQueryPairs);
        crowdReported_ = true;
    }
    // Nothing of the crowd is kept: the memory goes back, and the next query starts afresh.
    candidates_ = {};
    records_ = {};
    costs_ = {};
    fresh_ = {};
    jobs_ = {};
    return finishQuery(0, 0.0, true, started, pairCount, pairIds, distances, nearestPoints, normals,
                       pieceIds);
}

bool CollisionScene::Query_Contact_Determination(double tolerance, int* pairCount,
                                                 const int** pairIds, const double** distances,
                                                 const double** nearestPoints,
                                                 const double** normals, const int** pieceIds) {
    auto started = std::chrono::steady_clock::now();
    ++stats_.queries;
    if (settled_ && tolerance == lastTolerance_) {
        // A pile asleep, a scene stepped while nothing moves: the answers and counts of a
        // query that reuses every record, without the walk through them.
        stats_.candidatePairs += static_cast<std::int64_t>(candidates_.size());
        stats_.reusedResults += lastAnswered_;
        stats_.touchingPairs += lastTouching_;
        workers_->measuredNothing(); // nor will the next one need helpers unless it measures
        expected_ = false;
        handOut(pairCount, pairIds, distances, nearestPoints, normals, pieceIds);
        stats_.querySeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return lastOverlapping_;
    }
    atQueryStart_ = stats_;
    if (tolerance != lastTolerance_) {
        records_.clear(); // results measured with another reach
        costs_.clear();
    }
    lastTolerance_ = tolerance;
    if (!expected_)
        workers_->expect();
    expected_ = false;
    if (!collectCandidates())
        return crowdedQuery(started, pairCount, pairIds, distances, nearestPoints, normals,
                            pieceIds);
    stats_.candidatePairs += static_cast<std::int64_t>(candidates_.size());
    measuredFirst_.clear();
    if (!everyPair_ && lastOverlapFirst(tolerance, started, pairCount, pairIds, distances,
                                        nearestPoints, normals, pieceIds))
        return true;

    // Walk the candidates and last query's records side by side, both sorted by key: which
    // pairs keep their record and which are measured afresh, with what each is likely to cost
    // (its cost last time, or what pairs cost on average).
    std::size_t n = candidates_.size();
    // With the same pairs as last time (the usual case between halvings and passes), each
    // measured answer goes straight over its old record; otherwise into fresh_, and the records
    // are made anew below.
    const bool same = samePairs(candidates_);
    previous_.resize(n);
    reuse_.resize(n);
    jobs_.clear();
    toPlace_.clear();
    // Whether an object is placed already is left to whoever places it: on several threads that
    // is the thread that placed it last, which has what says so in its own cache.
    auto needsPlacing = [&](int id) {
        if (marked_[id])
            return;
        marked_[id] = 1;
        toPlace_.push_back(objects_[id].get());
    };
    marked_.resize(objects_.size(), 0);
    if (!same && fresh_.size() < n)
        fresh_.resize(n); // before the jobs point into it
    std::size_t old = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const std::uint64_t key = candidates_[c];
        while (old < records_.size() && records_[old].key < key)
            ++old;
        const int first = kit::firstOf(key), second = kit::secondOf(key);
        const bool known = old < records_.size() && records_[old].key == key;
        previous_[c] = old;
        // Pairs measured ahead of the walk are taken over whether or not answers are reused.
        reuse_[c] = (pairReuse_ || measuredFirst(key)) && known &&
                    records_[old].versionFirst == versions_[first] &&
                    records_[old].versionSecond == versions_[second];
        if (!reuse_[c]) {
            kit::PairResult* answer = same ? &records_[c].result : &fresh_[jobs_.size()];
            jobs_.push_back({objects_[first].get(), objects_[second].get(),
                             known ? costs_[old] : meanCost_, answer});
            needsPlacing(first);
            needsPlacing(second);
        } else if (records_[old].result.status == PairStatus::Overlapping && !everyPair_) {
            n = c + 1; // the answer is known: nothing after it is needed
            break;
        }
    }
    const auto measuring = std::chrono::steady_clock::now();
    for (KitObject* object : toPlace_)
        marked_[object->id()] = 0;
    workers_->setLimits(limits_);
    workers_->measure(jobs_, toPlace_, objectCount(), tolerance, everyPair_);
    stats_.narrowPhaseSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - measuring).count();

    // The answers in candidate order, as far as the first overlap unless every pair is asked
    // for.
    bool overlapping = false;
    std::size_t job = 0;
    double measuredCost = 0.0;
    if (same) {
        std::size_t c = 0;
        for (; c < n && (everyPair_ || !overlapping); ++c) {
            PairRecord& record = records_[c];
            if (reuse_[c]) {
                stats_.reusedResults += !measuredFirst(record.key);
            } else {
                const kit::PairJob& measured = jobs_[job++];
                record.versionFirst = versions_[kit::firstOf(record.key)];
                record.versionSecond = versions_[kit::secondOf(record.key)];
                costs_[c] = measured.cost;
                measuredCost += measured.cost;
                ++stats_.narrowPhaseRuns;
            }
            overlapping = overlapping || record.result.status == PairStatus::Overlapping;
        }
        // Past the overlap a record may now hold an answer measured at the present
        // transformations, or its old one: neither is counted, and both are measured again
        // when asked for, as the records the next branch keeps from before are.
        for (std::size_t rest = job; rest < jobs_.size(); ++c) {
            if (!reuse_[c]) {
                records_[c].versionFirst = records_[c].versionSecond = NotMeasured;
                ++rest;
            }
        }
        return finishQuery(job, measuredCost, overlapping, started, pairCount, pairIds, distances,
                           nearestPoints, normals, pieceIds);
    }
    nextRecords_.clear();
    nextCosts_.clear();
    for (std::size_t c = 0; c < n && (everyPair_ || !overlapping); ++c) {
        const std::uint64_t key = candidates_[c];
        if (reuse_[c]) {
            nextRecords_.push_back(records_[previous_[c]]);
            nextCosts_.push_back(costs_[previous_[c]]);
            stats_.reusedResults += !measuredFirst(key);
        } else {
            const kit::PairJob& measured = jobs_[job++];
            nextRecords_.push_back({key, versions_[kit::firstOf(key)],
                                    versions_[kit::secondOf(key)], *measured.result});
            nextCosts_.push_back(measured.cost);
            measuredCost += measured.cost;
            ++stats_.narrowPhaseRuns;
        }
        if (nextRecords_.back().result.status != PairStatus::Overlapping)
            continue;
        overlapping = true;
        if (!everyPair_) {
            // The caller halves the step on this overlap, so the other pairs do not matter
            // now; their older records stay valid for later queries.
            for (std::size_t i = previous_[c]; i < records_.size(); ++i) {
                if (records_[i].key > key) {
                    nextRecords_.push_back(records_[i]);
                    nextCosts_.push_back(costs_[i]);
                }
            }
        }
    }
    costs_.swap(nextCosts_);
    records_.swap(nextRecords_);
    return finishQuery(job, measuredCost, overlapping, started, pairCount, pairIds, distances,
                       nearestPoints, normals, pieceIds);
}

bool CollisionScene::lastOverlapFirst(double tolerance,
                                      std::chrono::steady_clock::time_point started, int* pairCount,
                                      const int** pairIds, const double** distances,
                                      const double** nearestPoints, const double** normals,
                                      const int** pieceIds) {
    // A pass that overlaps is halved and its answers thrown away, so its overlap is best found
    // first: the pairs that overlapped at the last query are the likeliest to again, a halved
    // pass moving the bodies back only part of the way. Otherwise every pair ahead of the
    // overlap in key order is measured anew after each halving.
    firstJobs_.clear();
    toPlace_.clear();
    marked_.resize(objects_.size(), 0);
    for (std::size_t r = 0; r < records_.size(); ++r) {
        PairRecord& record = records_[r];
        if (record.result.status != PairStatus::Overlapping ||
            !std::binary_search(candidates_.begin(), candidates_.end(), record.key))
            continue;
        const int first = kit::firstOf(record.key), second = kit::secondOf(record.key);
        if (pairReuse_ && record.versionFirst == versions_[first] &&
            record.versionSecond == versions_[second]) {
            for (KitObject* object : toPlace_)
                marked_[object->id()] = 0;
            ++stats_.reusedResults;
            return finishQuery(0, 0.0, true, started, pairCount, pairIds, distances, nearestPoints,
                               normals, pieceIds, &record);
        }
        measuredFirst_.push_back(r);
        firstJobs_.push_back(
            {objects_[first].get(), objects_[second].get(), costs_[r], &record.result});
        for (int id : {first, second}) {
            if (!marked_[id]) {
                marked_[id] = 1;
                toPlace_.push_back(objects_[id].get());
            }
        }
    }
    for (KitObject* object : toPlace_)
        marked_[object->id()] = 0;
    if (firstJobs_.empty())
        return false;
    const auto measuring = std::chrono::steady_clock::now();
    workers_->setLimits(limits_);
    const std::size_t hit =
        workers_->measure(firstJobs_, toPlace_, objectCount(), tolerance, false);
    stats_.narrowPhaseSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - measuring).count();
    const std::size_t measured = std::min(hit + 1, firstJobs_.size());
    double measuredCost = 0.0;
    for (std::size_t j = 0; j < firstJobs_.size(); ++j) {
        PairRecord& record = records_[measuredFirst_[j]];
        if (j < measured) {
            record.versionFirst = versions_[kit::firstOf(record.key)];
            record.versionSecond = versions_[kit::secondOf(record.key)];
            costs_[measuredFirst_[j]] = firstJobs_[j].cost;
            measuredCost += firstJobs_[j].cost;
        } else {
            // Perhaps measured on another thread after the overlap was found, perhaps not.
            record.versionFirst = record.versionSecond = NotMeasured;
        }
    }
    stats_.narrowPhaseRuns += static_cast<std::int64_t>(measured);
    if (hit < firstJobs_.size())
        return finishQuery(measured, measuredCost, true, started, pairCount, pairIds, distances,
                           nearestPoints, normals, pieceIds, &records_[measuredFirst_[hit]]);
    // None overlaps now: the walk takes these answers over, counted once.
    for (std::uint64_t& r : measuredFirst_)
        r = records_[r].key;
    return false;
}

bool CollisionScene::measuredFirst(std::uint64_t key) const {
    return !measuredFirst_.empty() &&
           std::binary_search(measuredFirst_.begin(), measuredFirst_.end(), key);
}

bool CollisionScene::samePairs(const std::vector<std::uint64_t>& keys) const {
    if (keys.size() != records_.size())
        return false;
    for (std::size_t c = 0; c < keys.size(); ++c) {
        if (keys[c] != records_[c].key)
            return false;
    }
    return true;
}

bool CollisionScene::finishQuery(std::size_t measured, double measuredCost, bool overlapping,
                                 std::chrono::steady_clock::time_point started, int* pairCount,
                                 const int** pairIds, const double** distances,
                                 const double** nearestPoints, const double** normals,
                                 const int** pieceIds, const PairRecord* onlyOverlap) {
    if (measured > 0)
        meanCost_ = measuredCost / static_cast<double>(measured);
    stats_.sharedQueries += workers_->lastThreads() > 1;
    if (onlyOverlap) {
        answers_.size(0, 1);
        answers_.setOverlap(0, *onlyOverlap);
        handOut(pairCount, pairIds, distances, nearestPoints, normals, pieceIds);
    } else {
        publish(overlapping && !everyPair_, pairCount, pairIds, distances, nearestPoints, normals,
                pieceIds);
    }
    // What a query that changes nothing would answer and count; with reuse off every query
    // measures its pairs again.
    settled_ = pairReuse_;
    lastOverlapping_ = overlapping;
    // A query cut short by an overlap is answered again by that overlap's record alone.
    lastAnswered_ = overlapping && !everyPair_
                        ? static_cast<std::int64_t>(answers_.overlapDepths.size())
                        : stats_.reusedResults + stats_.narrowPhaseRuns -
                              atQueryStart_.reusedResults - atQueryStart_.narrowPhaseRuns;
    lastTouching_ = stats_.touchingPairs - atQueryStart_.touchingPairs;
    stats_.querySeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return overlapping;
}

void CollisionScene::publish(bool cutShort, int* pairCount, const int** pairIds,
                             const double** distances, const double** nearestPoints,
                             const double** normals, const int** pieceIds) {
    std::size_t nears = 0, overlaps = 0;
    for (const PairRecord& record : records_) {
        if (record.result.status == PairStatus::Overlapping) {
            ++overlaps;
            if (cutShort)
                break; // the records after it are older ones
        } else if (record.result.status == PairStatus::Near && !cutShort) {
            ++nears;
        }
    }
    answers_.size(nears, overlaps);
    std::size_t near = 0, overlap = 0;
    for (const PairRecord& record : records_) {
        const kit::PairResult& r = record.result;
        if (r.status == PairStatus::Overlapping) {
            answers_.setOverlap(overlap++, record);
            if (cutShort)
                break;
        }
        if (r.status != PairStatus::Near || cutShort)
            continue;
        answers_.setNear(near++, record);
        if (r.touching)
            ++stats_.touchingPairs;
    }
    handOut(pairCount, pairIds, distances, nearestPoints, normals, pieceIds);
}

void CollisionScene::handOut(int* pairCount, const int** pairIds, const double** distances,
                             const double** nearestPoints, const double** normals,
                             const int** pieceIds) const {
    if (pairCount)
        *pairCount = static_cast<int>(answers_.distances.size());
    if (pairIds)
        *pairIds = answers_.pairIds.data();
    if (distances)
        *distances = answers_.distances.data();
    if (nearestPoints)
        *nearestPoints = answers_.nearestPoints.data();
    if (normals)
        *normals = answers_.normals.data();
    if (pieceIds)
        *pieceIds = answers_.pieceIds.data();
}

void CollisionScene::Support_Regions(const int** cornerCounts, const double** corners) const {
    if (cornerCounts)
        *cornerCounts = answers_.supportCounts.data();
    if (corners)
        *corners = answers_.supportCorners.data();
}

void CollisionScene::Overlapping_Pairs(int* count, const int** pairIds, const double** depths,
                                       const double** points, const double** normals) const {
    if (count)
        *count = static_cast<int>(answers_.overlapDepths.size());
    if (pairIds)
        *pairIds = answers_.overlapIds.data();
    if (depths)
        *depths = answers_.overlapDepths.data();
    if (points)
        *points = answers_.overlapPoints.data();
    if (normals)
        *normals = answers_.overlapNormals.data();
}
